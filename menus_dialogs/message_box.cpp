// Message boxes, the cancel box and the notice window.
#include "menus_dialogs/message_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/command_ids.h"
#include "core/messages.h"
#include "core/screen.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/shared_templates.h"

// Builds small dialogs sized to their text and runs each with a handler that sets its window class
// or answers its keys and commands. The wrappers, such as ErrorMessage and YesNoQuestion, go
// through ShowMessageBox, which picks MsgBox or a copy of it, fills it with FillMessageTemplate
// and hands it to RunDialog. The cancel box is modeless, so messageBoxState keeps its window from
// CREATE_WINDOW to CLOSE_WINDOW, where DismissCancelBox finds it. OpenNoticeWindow uses no
// template and returns a plain text window to its caller.
MessageBoxState messageBoxState;

namespace {

// A modeless box outlives ShowMessageBox, and a modal one may be asked for while it is up
// (Cancel printing? over the Wait box): each runs on a copy of the template of its own, so
// that neither changes the texts and commands of the other.
std::unique_ptr<DialogTemplate> modelessBoxTemplate;

// These index the controls array, so they must keep to the order of the controls in MsgBox.
constexpr int kTextSlot = 0;
constexpr int kFirstButtonSlot = 1;
constexpr int kSecondButtonSlot = 2;

// Overwrites the size, texts, positions and commands left by the previous box, because MsgBox is
// used again and again. Null button texts are reset for the same reason.
void FillMessageTemplate(DialogTemplate& box, const char* title, const char* text,
                         int buttonCount, const char* firstButton, const char* secondButton,
                         int firstCommand, int secondCommand) {
    const int lines = MessageLineCount(text);
    const int titleWidth = title ? static_cast<int>(std::strlen(title)) : 0;
    // The widest of the button row, the text and the title decides. With two buttons, no title and
    // the text "Save?" that is max(20, 5, 2) = 20, so the box is 24 wide and the buttons start at
    // columns 2 and 12.
    const int width = std::max({buttonCount * 9 + 2, MessageLineWidth(text), titleWidth + 2});
    box.caption = title;
    box.height = static_cast<std::int16_t>(lines + 6);
    box.width = static_cast<std::int16_t>(width + 4);

    ControlDef& label = box.controls[kTextSlot];
    label.height = static_cast<std::int16_t>(lines);
    label.width = static_cast<std::int16_t>(width);
    label.templateText = text ? std::string(text) : std::string();

    ControlDef& first = box.controls[kFirstButtonSlot];
    ControlDef& second = box.controls[kSecondButtonSlot];
    if (buttonCount >= 2) {
        first.left = static_cast<std::int16_t>((width - 16) / 2);
        second.left = static_cast<std::int16_t>(first.left + 10);
        second.windowClass = BUTTON;
    } else {
        first.left = static_cast<std::int16_t>((width - 6) / 2);
        second.windowClass = 0;
    }
    first.top = second.top = static_cast<std::int16_t>(lines + 2);
    if (firstButton) {
        first.templateText = firstButton;
    } else {
        first.templateText.reset();
    }
    if (secondButton) {
        second.templateText = secondButton;
    } else {
        second.templateText.reset();
    }
    first.command = static_cast<std::int16_t>(firstCommand);
    second.command = static_cast<std::int16_t>(secondCommand);
    first.committedState = second.committedState = 1;
}


// The dialog window running on the template, null when none.
Window* DialogRunningOn(const DialogTemplate& box) {
    // A control may still hold the pointer of a window that has closed, so only a live one counts;
    // its parent is the dialog.
    for (const ControlDef& control : box.controls) {
        if (control.window != nullptr && IsLiveWindow(control.window)) {
            return control.window->parentWindow;
        }
    }
    return nullptr;
}

bool TemplateInUse(const DialogTemplate& box) { return DialogRunningOn(box) != nullptr; }

// At creation the box changes class; it keeps the colours it was created with.
void BecomeMessageBox(Window* window) {
    window->windowClass = MESSAGEBOX;
    window->attributes &= static_cast<std::uint16_t>(~ATTR_CONTROLBOX);
}

// The box says what its buttons do: a user who put the disk in (or the folder back) may
// not guess that OK tries again.
bool AskDiskErrorQuestion(const char* text) {
    // The added line is part of the text that gets measured, so the box grows by one row for it.
    // The text must not be null here.
    const std::string question = std::string(text) + "\nOK tries again, Cancel gives up";
    return ShowMessageBox(nullptr, "Error", question.c_str(), 2, ErrorBoxHandler, kOkButton, kCancelButton,
                          ID_OK, ID_CANCEL, true) == 1;
}

}  // namespace

void SetMessageBoxColorMode(int colorMode) { messageBoxState.colorMode = colorMode; }

// Closes no window: a modeless box still running on the template has to be closed before this
// call.
void ResetMessageBoxState() {
    messageBoxState = MessageBoxState{};
    modelessBoxTemplate.reset();
}

void InstallDiskErrorQuestion() { SetDiskErrorQuestion(AskDiskErrorQuestion); }

// Counts newlines plus one, so null or empty text gives 1 and "a\n" gives 2. The cap leaves room
// for the frame and buttons: on a 25-row screen at most 15 lines, in a box 21 high.
int MessageLineCount(const char* text) {
    const std::string_view view = text ? text : "";
    const int lines = static_cast<int>(std::count(view.begin(), view.end(), '\n')) + 1;
    return std::min(lines, ScreenHeight() - 10);
}

int MessageLineWidth(const char* text) {
    const std::string_view view = text ? text : "";
    std::size_t longest = 0;
    std::size_t start = 0;
    // The <= lets an empty last line be looked at too; the loop ends because the last line sets
    // start to size + 1. "ab\ncdef" gives lengths 2 and 4, so 4.
    while (start <= view.size()) {
        const std::size_t end = std::min(view.find('\n', start), view.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return std::min(static_cast<int>(longest), ScreenWidth() - 10);
}

// Breaks lines at the same limit MessageLineWidth caps at. ShowMessageBox does not call it, so
// long text has to be wrapped before it is passed in.
std::string FitMessageLines(std::string_view text) {
    // At least 1, or the inner loop would cut nothing off and never end on a very narrow screen.
    const std::size_t width = static_cast<std::size_t>(std::max(1, ScreenWidth() - 10));
    std::string fitted;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        while (line.size() > width) {
            // The search includes position width, since a space just past a full line is a good
            // place to break. With width 5, "ab cdefgh" is cut at 2, then "cdefgh" has no space
            // and is cut at 5, giving "ab", "cdefg" and "h".
            std::size_t cut = line.rfind(' ', width);
            // A space at position 0 does not count, as breaking there would only put out an empty
            // line.
            const bool atSpace = cut != std::string_view::npos && cut > 0;
            if (!atSpace) cut = width;
            fitted.append(line.substr(0, cut)).push_back('\n');
            // The space at the break is dropped, the newline takes its place; a hard cut loses no
            // character.
            line.remove_prefix(atSpace ? cut + 1 : cut);
        }
        fitted.append(line);
        if (end < text.size()) fitted.push_back('\n');
        start = end + 1;
    }
    return fitted;
}

int ShowMessageBox(Window* parent, const char* title, const char* text, int buttonCount,
                   WindowProc procedure, const char* firstButton, const char* secondButton,
                   int firstCommand, int secondCommand, bool modal) {
    DialogTemplate* box = &MsgBox;
    std::unique_ptr<DialogTemplate> nested;
    if (!modal) {
        // One modeless box at a time: its template is about to be replaced.
        if (modelessBoxTemplate != nullptr) {
            if (Window* previous = DialogRunningOn(*modelessBoxTemplate)) {
                // Must come before the template is replaced below, while the old box's controls
                // still exist. For a cancel box this also clears openCancelBox and releases its
                // captures.
                SendMessage(previous, CLOSE_WINDOW, 1, 0);
            }
        }
        modelessBoxTemplate = std::make_unique<DialogTemplate>(MsgBox);
        box = modelessBoxTemplate.get();
    } else if (TemplateInUse(MsgBox)) {
        // The copy lives only until this function returns, which is enough for a modal box; a
        // modeless one needs modelessBoxTemplate.
        nested = std::make_unique<DialogTemplate>(MsgBox);
        box = nested.get();
    }
    FillMessageTemplate(*box, title, text, buttonCount, firstButton, secondButton, firstCommand,
                        secondCommand);
    const int result = RunDialog(parent, box, modal, procedure);
    // Puts MsgBox back to one button. After a nested box it is left alone, because the outer box
    // is still running on it.
    if (box == &MsgBox) {
        MsgBox.controls[kSecondButtonSlot].windowClass = 0;
    }
    return result;
}

int ErrorBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (message == CREATE_WINDOW) {
        // Set before DefaultProc runs, so that creation there already sees the new class.
        window->windowClass = ERRORBOX;
    }
    return DefaultProc(window, message, p1, p2);
}

int InfoBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (message == CREATE_WINDOW) {
        BecomeMessageBox(window);
    }
    return DefaultProc(window, message, p1, p2);
}

int ConfirmBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (message == CREATE_WINDOW) {
        // The range check keeps tolower within the values it accepts and leaves out key codes from
        // 0x100 up. Y and N then act like the two buttons, in either case.
        BecomeMessageBox(window);
    } else if (message == KEYBOARD && p1 > 0 && p1 < 0x100) {
        const int key = std::tolower(static_cast<int>(p1));
        if (key == 'y') {
            SendMessage(window, COMMAND, ID_OK, 0);
        } else if (key == 'n') {
            SendMessage(window, COMMAND, ID_CANCEL, 0);
        }
    }
    return DefaultProc(window, message, p1, p2);
}

int CancelBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
    case CREATE_WINDOW:
        messageBoxState.openCancelBox = window;
        SendMessage(window, CAPTURE_MOUSE, 0, 0);
        SendMessage(window, CAPTURE_KEYBOARD, 0, 0);
        break;
    case COMMAND:
        // The parent decides what cancelling means; the box never closes itself.
        if (p1 == ID_CANCEL && p2 == 0) {
            SendMessage(window->parentWindow, COMMAND, p1, p2);
        }
        // Returning here keeps COMMAND from DefaultProc, whichever command it was.
        return 1;
    case CLOSE_WINDOW:
        // Only the box on record clears the pointer, so closing another one leaves it in place.
        if (messageBoxState.openCancelBox == window) {
            messageBoxState.openCancelBox = nullptr;
        }
        SendMessage(window, RELEASE_MOUSE, 0, 0);
        SendMessage(window, RELEASE_KEYBOARD, 0, 0);
        // The close goes on with p1 set to 1 whatever the sender passed; DismissCancelBox, for
        // one, sends 0.
        return DefaultProc(window, CLOSE_WINDOW, 1, p2);
    default:
        break;
    }
    return DefaultProc(window, message, p1, p2);
}

void ErrorMessage(const char* text) {
    ShowMessageBox(nullptr, "Error", text, 1, ErrorBoxHandler, kOkButton, nullptr, ID_OK,
                   ID_CANCEL, true);
}

void InformationMessage(const char* title, const char* text) {
    ShowMessageBox(nullptr, title, text, 1, InfoBoxHandler, kOkButton, nullptr, ID_OK,
                   ID_CANCEL, true);
}

// True only for a result of 1; any other way of ending the box counts as no.
bool YesNoQuestion(const char* text) {
    return ShowMessageBox(nullptr, nullptr, text, 2, ConfirmBoxHandler, kYesButton, kNoButton,
                          ID_OK, ID_CANCEL, true) == 1;
}

// The single button carries ID_CANCEL, the one command CancelBoxHandler passes on to the parent.
void OpenCancelBox(Window* parent, const char* title, const char* text) {
    ShowMessageBox(parent, title, text, 1, CancelBoxHandler, kCancelButton, nullptr, ID_CANCEL,
                   ID_CANCEL, false);
}

void DismissCancelBox() {
    if (messageBoxState.openCancelBox == nullptr) {
        return;
    }
    if (IsLiveWindow(messageBoxState.openCancelBox)) {
        SendMessage(messageBoxState.openCancelBox, CLOSE_WINDOW, 0, 0);
    }
    // The close handler has normally cleared this already; it matters when the window was no
    // longer live. A second call then does nothing.
    messageBoxState.openCancelBox = nullptr;
}

// The window is created without ATTR_VISIBLE, so text and colours are in place before SHOW_WINDOW
// draws it. No pointer is kept here: the caller must close the window, and must expect null when
// creation fails.
Window* OpenNoticeWindow(const char* text) {
    Window* notice = CreateWindow(TEXTBOX, nullptr, -1, -1, MessageLineCount(text) + 2,
                                  MessageLineWidth(text) + 2, nullptr, nullptr, nullptr,
                                  ATTR_BORDER | ATTR_SAVESELF | ATTR_SHADOW);
    if (notice == nullptr) {
        return nullptr;
    }
    SendMessage(notice, SETTEXT, PtrParam(text ? text : ""), 0);
    // The mode is read once, as the notice opens; a later SetMessageBoxColorMode does not recolour
    // it.
    if (messageBoxState.colorMode == 0) {
        constexpr ColorPair kWhiteOnGreen{15, 2};
        notice->colors[STD_COLOR] = kWhiteOnGreen;
        notice->colors[FRAME_COLOR] = kWhiteOnGreen;
    }
    SendMessage(notice, SHOW_WINDOW, 0, 0);
    return notice;
}
