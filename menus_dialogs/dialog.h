// Dialog boxes built from templates: the DIALOG class, the dialog runner with its nested
// loop, focus and Alt-letter handling, and the operations on templates and running dialogs.
// A template is also the dialog's data store: texts and states are written into it before a
// run and read back from it after an OK.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/command_ids.h"
#include "core/window.h"

// One control of a template.
struct ControlDef {
    const char* caption = nullptr;  // title of the control window (none in every template)
    std::int16_t left = 0;          // relative to the dialog's client area
    std::int16_t top = 0;
    std::int16_t height = 0;
    std::int16_t width = 0;
    std::int16_t windowClass = 0;  // 0 ends the list
    // The control's text as kept in the template; none is distinct from empty.
    std::optional<std::string> templateText;
    // Copy of templateText taken when the control window is created; the Alt-letter
    // search reads it.
    std::optional<std::string> shownText;
    std::int16_t command = 0;  // a TEXT label carries the command of the control it labels
    const char* helpTopic = nullptr;
    std::int16_t committedState = 0;  // kept between runs (button: 1 usable)
    std::int16_t liveState = 0;       // while the dialog runs
    Window* window = nullptr;         // the control's window while the dialog exists
};

constexpr int kTemplateSlots = 27;  // the last slot always ends the list

struct DialogTemplate {
    const char* helpTopic = nullptr;
    const char* caption = nullptr;  // none: no title bar
    std::int16_t left = -1;         // -1 centres
    std::int16_t top = -1;
    std::int16_t height = 0;  // frame included
    std::int16_t width = 0;
    std::array<ControlDef, kTemplateSlots> controls{};
};

// Template contents as compiled-in data, from which the live templates are built.
struct ControlSpec {
    // A control of the program's own commands: its help topic is the command's name.
    constexpr ControlSpec(std::int16_t cls, const char* label, std::int16_t x, std::int16_t y,
                          std::int16_t h, std::int16_t w, CommandRef cmd)
        : windowClass(cls), text(label), left(x), top(y), height(h), width(w), command(cmd.Id()),
          helpTopic(cmd.HelpTopic()) {}
    // A control whose command the command table does not hold, with a topic of its own.
    constexpr ControlSpec(std::int16_t cls, const char* label, std::int16_t x, std::int16_t y,
                          std::int16_t h, std::int16_t w, std::int16_t cmd, const char* topic)
        : windowClass(cls), text(label), left(x), top(y), height(h), width(w), command(cmd),
          helpTopic(topic) {}

    std::int16_t windowClass;
    const char* text;  // nullptr: none
    std::int16_t left;
    std::int16_t top;
    std::int16_t height;
    std::int16_t width;
    std::int16_t command;
    const char* helpTopic;
};
// Every template is centred; committedState is 1 for buttons and 0 for everything else.
DialogTemplate BuildTemplate(const char* helpTopic, const char* caption, int height, int width,
                             std::span<const ControlSpec> controls);

// Runs a dialog; `procedure` (or null for the class's own) receives every message first.
// 1 when a modal dialog ended with OK, else 0; 0 at once for a modeless dialog.
int RunDialog(Window* parent, DialogTemplate* dialogTemplate, bool modal, WindowProc procedure);
// True while the window is built; safe on a pointer to one that has gone (a box may outlive
// its windows when the window system is reset or the frame rebuilt under it).
bool IsLiveWindow(const Window* window);

int DialogProc(Window* window, int message, MessageParam p1, MessageParam p2);
// The procedure of every control window: dialog-wide keys, focus notifications and the
// commit of edited texts, before the control's class procedure.
int ControlWrapperProc(Window* window, int message, MessageParam p1, MessageParam p2);

// The template of a dialog window (its extension data).
DialogTemplate* TemplateOf(const Window* dialog);
// The controls in use: up to the first slot of class 0.
std::span<ControlDef> ControlsInUse(DialogTemplate* dialogTemplate);

// Template operations (any time).
ControlDef* FindControlDef(DialogTemplate* dialogTemplate, int command, int windowClass);
Window* WindowOfControl(DialogTemplate* dialogTemplate, int command);
void SelectRadioButton(DialogTemplate* dialogTemplate, int command);
int IsRadioSelected(DialogTemplate* dialogTemplate, int command);
int StoreControlState(DialogTemplate* dialogTemplate, int command, int windowClass, int value);
void TickCheckBox(DialogTemplate* dialogTemplate, int command);
void UntickCheckBox(DialogTemplate* dialogTemplate, int command);
void SetButtonUsable(DialogTemplate* dialogTemplate, int command);
void SetButtonUnusable(DialogTemplate* dialogTemplate, int command);
int IsCheckBoxTicked(DialogTemplate* dialogTemplate, int command);
// Null when the control does not exist or has no text.
const char* ReadTemplateText(DialogTemplate* dialogTemplate, int command, int windowClass);
void WriteTemplateText(DialogTemplate* dialogTemplate, int command, int windowClass,
                       const char* text);

// Operations on a running dialog (through the control windows).
void ShowControlText(Window* dialog, int command, const char* text);
// At most `size` characters of the control's text (first line for edit fields and labels).
std::string FetchControlText(Window* dialog, int command, int size);
// The current row of the list with that command; false (and `out` unchanged) when the list
// does not exist or has no current row.
bool FetchListChoice(Window* dialog, int command, std::string& out);
void AddComboChoice(Window* dialog, int command, const char* text);
void FitVerticalScrollBar(Window* window);

// Focus and radio groups, also used by the controls.
void MoveDialogFocus(Window* dialog, bool forward);
void SwitchRadioGroup(DialogTemplate* dialogTemplate, ControlDef* button);

using WindowHelpDisplay = int (*)(Window* window, const char* topic);
struct DialogState {
    bool dialogSystemMenuOpen = false;
    WindowHelpDisplay helpDisplay = nullptr;  // see SetWindowHelpDisplay
};
extern DialogState dialogState;
void ResetDialogState();
