#include "menus_dialogs/shared_templates.h"

#include "core/command_ids.h"

namespace {

constexpr ControlSpec kFileOpen[] = {
    {TEXT, "~Filename", 2, 1, 1, 8, ID_FILENAME},
    {EDITBOX, nullptr, 13, 1, 1, 29, ID_FILENAME},
    {TEXT, "Directory:", 2, 3, 1, 10, CommandRef::None()},
    {TEXT, nullptr, 13, 3, 1, 28, ID_PATH},
    {TEXT, "F~iles", 2, 5, 1, 5, ID_FILES},
    {LISTBOX, nullptr, 2, 6, 11, 16, ID_FILES},
    {TEXT, "~Directories", 19, 5, 1, 11, ID_DRIVE},
    {LISTBOX, nullptr, 19, 6, 11, 16, ID_DRIVE},
    {BUTTON, "   ~OK   ", 36, 7, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 36, 10, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 36, 13, 1, 8, ID_HELP},
};

constexpr ControlSpec kSaveAs[] = {
    {TEXT, "~Filename", 2, 1, 1, 8, ID_FILENAME},
    {EDITBOX, nullptr, 13, 1, 1, 29, ID_FILENAME},
    {TEXT, "Directory:", 2, 3, 1, 10, CommandRef::None()},
    {TEXT, nullptr, 13, 3, 1, 28, ID_PATH},
    {TEXT, "~Directories", 2, 5, 1, 11, ID_DRIVE},
    {LISTBOX, nullptr, 2, 6, 11, 16, ID_DRIVE},
    {BUTTON, "   ~OK   ", 36, 7, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 36, 10, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 36, 13, 1, 8, ID_HELP},
};

// The third slot ends the list; a two-button box makes it a button for one run.
constexpr ControlSpec kMsgBox[] = {
    {TEXT, nullptr, 1, 1, 0, 0, CommandRef::None()},
    {BUTTON, nullptr, 0, 0, 1, 8, ID_OK},
    {0, nullptr, 0, 0, 1, 8, ID_CANCEL},
};

constexpr ControlSpec kHelpBox[] = {
    {TEXTBOX, nullptr, 1, 1, 0, 40, ID_HELPTEXT},
    {BUTTON, "  ~Close ", 0, 0, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Back  ", 10, 0, 1, 8, ID_BACK},
    {BUTTON, "<< ~Prev ", 20, 0, 1, 8, ID_PREV},
    {BUTTON, " ~Next >>", 30, 0, 1, 8, ID_NEXT},
};

}  // namespace

// constinit rules out a later dynamic initialization that would overwrite the built contents.
constinit DialogTemplate FileOpen;
constinit DialogTemplate SaveAs;
constinit DialogTemplate MsgBox;
constinit DialogTemplate HelpBox;

void ResetSharedTemplates() {
    FileOpen = BuildTemplate("FileOpen", "Open File", 19, 48, kFileOpen);
    SaveAs = BuildTemplate("SaveAs", "Save As", 19, 48, kSaveAs);
    MsgBox = BuildTemplate("MsgBox", nullptr, 0, 0, kMsgBox);
    HelpBox = BuildTemplate("HelpBox", nullptr, 0, 45, kHelpBox);
}

namespace {
// The templates hold their contents from the start of the program.
const bool sharedTemplatesBuilt = (ResetSharedTemplates(), true);
}  // namespace
