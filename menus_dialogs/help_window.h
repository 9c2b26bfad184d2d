// The help windows: a topic of the help file in a modal HELPBOX dialog with highlighted links
// and pop-up definitions, the history behind its Back button, and its Prev and Next buttons.
// Help is asked for by topic name from menus, dialogs, controls and any window (F1,
// COMMAND ID_HELP, DISPLAY_HELP); RegisterHelpClasses installs the display that answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/window.h"
#include "menus_dialogs/dialog.h"

// A link of the shown text.
struct HelpLink {
    std::string linkTarget;        // the topic name between "<" and ">"
    std::int16_t linkLine = 0;     // the text box line that holds it
    std::int16_t linkTextPos = 0;  // byte position of its colour escape in that line
    std::int16_t linkStart = 0;    // first client column of the link text
    std::int16_t linkEnd = 0;      // the column after it
    std::int16_t isPopup = 0;      // 1 for a pop-up definition
};

// A topic name of a followed link keeps at most this many characters.
constexpr std::size_t kFollowedTopicSize = 50;

// Program-wide state of the help windows. Only one help window exists at a time.
struct HelpWindowState {
    std::vector<std::string> helpHistory;  // the topics shown, the top last
    std::string followedTopic;  // the topic a help window switches to, until it is open
    std::vector<HelpLink> helpLinks;  // the links of the shown text, in text order
    int selectedLink = -1;            // index into helpLinks, -1 for none
    Window* helpTextBox = nullptr;    // the text box of the help window
    std::string helpCaption;          // the title of the shown topic
    // Where a switch posted DISPLAY_HELP: the new window opens for the same window. A switch
    // of a help window without parent is carried out by ShowHelpTopic itself.
    Window* switchParent = nullptr;
    bool switchPending = false;
};
extern HelpWindowState helpWindowState;
// Forgets the history and every link (tests, and the end of kv).
void ResetHelpWindows();

// Shows the topic in a modal help window placed beside `window`. 1 when it was shown or a help
// window is already open (nothing happens then); 0 when there is no such topic or no help file.
int ShowHelpTopic(Window* window, const char* name);
// Shows a pop-up definition while the key or mouse button that asked for it is held; when
// neither is held any more (a terminal that reports no key releases), until the next key or
// click, which is used up.
void ShowHelpPopup(Window* window, const char* name);
// Closes the help window and lets its parent open the named topic.
void SwitchHelpTopic(Window* helpWindow, const char* name);
// Sets the box's left and top for a help window asked for by `window`.
void PlaceHelpBox(const Window* window, DialogTemplate& box);

int HelpBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2);
// The procedure of the help window's text box.
int HelpTextProc(Window* window, int message, MessageParam p1, MessageParam p2);

// Installs the HELPBOX procedure and the help display of NORMAL and of the dialogs. Call after
// RegisterDialogClasses and ResetDialogs.
void RegisterHelpClasses();
