// Document windows.
#include "app/documents.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "app/command_hooks.h"
#include "boot/catalogue.h"
#include "app/menu_tables.h"
#include "app/printing.h"
#include "boot/settings.h"
#include "controls/clipboard.h"
#include "controls/editbox.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/messages.h"
#include "core/normal.h"
#include "menus_dialogs/file_dialogs.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

namespace {

constexpr std::uint16_t kDocumentAttributes = ATTR_MOVABLE | ATTR_SIZABLE | ATTR_VSCROLL |
                                              ATTR_HSCROLL | ATTR_CONTROLBOX | ATTR_MINMAXBOX |
                                              ATTR_MULTILINE | ATTR_BORDER;
constexpr int kDocumentLeft = 2, kDocumentTop = 2, kDocumentHeight = 18, kDocumentWidth = 65;
constexpr char kCtrlZ = '\x1A';

// The path copies of the document windows, one per window; a window's extensionData points
// at its copy.
std::map<const Window*, std::unique_ptr<std::string>> documentPaths;
Window* documentParent = nullptr;
SearchCommandHandler searchHandler = nullptr;
// The document a paste was cut in: the rest of that paste is dropped, at once and without a
// beep for each key, until the user types, clicks or gives a command there.
Window* cutPasteWindow = nullptr;
// The document taking the waiting keys of a paste in one go.
Window* pasteRunWindow = nullptr;

// "~Tabs (4)": the row shows the width in force.
char tabsLabel[24] = "~Tabs ( )";

void ForgetDiskError() {
    char drive = 0;
    platform::TakeDiskError(drive);
}

void ShowError(const std::string& text) { ErrorMessage(text.c_str()); }

// The text after the last backslash or colon; the whole path when there is neither.
std::string FileNamePart(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

void StorePath(Window* window, const std::string& path) {
    auto& copy = documentPaths[window];
    copy = std::make_unique<std::string>(path);
    window->extensionData = copy.get();
}

void ForgetPath(Window* window) {
    documentPaths.erase(window);
    window->extensionData = nullptr;
    if (cutPasteWindow == window) cutPasteWindow = nullptr;
    if (pasteRunWindow == window) pasteRunWindow = nullptr;
}

const char* PasteCutNotice(EditRefusal refusal) {
    switch (refusal) {
    case EditRefusal::LineTooLong: return "Paste cut: a line would pass 32767 characters";
    case EditRefusal::TooManyLines: return "Paste cut: the text would pass 32767 lines";
    default: return "Paste cut: the text is full (65001 characters)";
    }
}

// A pasted text that does not fit stops where the editor refuses it: one beep, the reason in
// the status bar, and the rest of the paste left out.
int DocumentKeyAlone(Window* window, MessageParam p1, MessageParam p2) {
    const bool pasted = KeyFromPaste();
    // Ctrl+W closes the document as Ctrl+F4 does (typed, never a byte of a paste).
    if (p1 == kCloseDocumentKey && !pasted) return DefaultProc(window, KEYBOARD, KEY_CTRL_F4, p2);
    if (cutPasteWindow == window) {
        if (pasted) return 1;
        cutPasteWindow = nullptr;
    }
    editorState.lastRefusal = EditRefusal::None;
    const int result = DefaultProc(window, KEYBOARD, p1, p2);
    if (pasted && editorState.lastRefusal != EditRefusal::None) {
        cutPasteWindow = window;
        SendMessage(window->parentWindow, ADDSTATUS, PtrParam(PasteCutNotice(editorState.lastRefusal)), 0);
    }
    return result;
}

// A paste arrives as one key per character. The keys of it that already wait are taken in
// the same pass, each as if typed, with the text painted and the status bar's position
// written once at the end: a pass, a paint and a status line for every character made a
// large paste take seconds.
int DocumentKey(Window* window, MessageParam p1, MessageParam p2) {
    if (!KeyFromPaste() || pasteRunWindow != nullptr) return DocumentKeyAlone(window, p1, p2);
    pasteRunWindow = window;
    HoldTextPainting(window);
    int result = DocumentKeyAlone(window, p1, p2);
    KeyCode code = 0;
    std::uint8_t shift = 0;
    // A window closed or left during the run ends it (ForgetPath clears pasteRunWindow).
    while (pasteRunWindow == window && TakeWaitingPastedKey(window, code, shift))
        result = SendMessage(window, KEYBOARD, code, shift);
    if (pasteRunWindow != window) return result;
    pasteRunWindow = nullptr;
    ReleaseTextPainting(window);
    if (window == focusWindow && cutPasteWindow != window) ShowCursorPosition(window);
    return result;
}

// The text of a file as the editor would hold it, or the message that says why it cannot
// be opened. The editor ends its text at a NUL and text mode ends a file at Ctrl+Z: a file
// with bytes beyond either would be saved without them, so it is not opened.
struct LoadedText {
    std::optional<std::string> text;
    std::string error;
};

LoadedText LoadDocumentText(const std::string& path) {
    LoadedText loaded;
    if (!platform::FileExists(path) || platform::IsDirectory(path)) {
        ForgetDiskError();
        loaded.error = "No such file as\n" + path;
        return loaded;
    }
    std::optional<std::string> bytes = platform::ReadFile(path, platform::FileType::Binary);
    ForgetDiskError();
    if (!bytes) {
        loaded.error = "Cannot read the file\n" + path;
        return loaded;
    }
    const std::size_t end = bytes->find(kCtrlZ);
    const bool dataAfterEnd =
        end != std::string::npos && bytes->find_first_not_of(kCtrlZ, end) != std::string::npos;
    std::string text = platform::DecodeText(*bytes);
    if (dataAfterEnd || text.find('\0') != std::string::npos) {
        loaded.error = "Not a text file\n" + path;
        return loaded;
    }
    if (text.size() > kEditorTextLimit) {
        loaded.error = "File too large to edit\n" + path;
        return loaded;
    }
    // The refusal names the limit the file passes.
    const TextIndexFit fit = CheckTextIndex(text);
    if (fit == TextIndexFit::LineTooLong) {
        loaded.error = "A line is too long to edit\n" + path;
        return loaded;
    }
    if (fit == TextIndexFit::TooManyLines) {
        loaded.error = "Too many lines to edit\n" + path;
        return loaded;
    }
    loaded.text = std::move(text);
    return loaded;
}

std::string EditorText(const Window* window) {
    return window->textBuffer.empty() ? std::string() : std::string(window->textBuffer.data());
}

bool IsTabCommand(MessageParam command) {
    return command == ID_TAB2 || command == ID_TAB4 || command == ID_TAB6 || command == ID_TAB8;
}

int TabWidthOf(MessageParam command) {
    switch (command) {
    case ID_TAB2: return 2;
    case ID_TAB4: return 4;
    case ID_TAB6: return 6;
    default: return 8;
    }
}

int DocumentCommand(Window* window, MessageParam command) {
    switch (command) {
    case ID_CUT:
    case ID_COPY:
    case ID_PASTE:
        ClipboardCommand(window, static_cast<int>(command));
        return 1;
    case ID_SEARCH:
    case ID_REPLACE:
    case ID_SEARCHNEXT:
        if (searchHandler != nullptr) searchHandler(window, static_cast<int>(command));
        return 1;
    // The menu row has flipped its check already (by Ins or from the pulldown), and the
    // editor may have taken that check on the focus the menu gave back: the editor takes the
    // check, so that mode and check agree whatever the order.
    case ID_INSERT:
        window->insertOn = MenuCommandChecked(&MainMenu, ID_INSERT) ? 1 : 0;
        SendCursor(window);
        return 1;
    case ID_WRAP:
        window->wrapOn = MenuCommandChecked(&MainMenu, ID_WRAP) ? 1 : 0;
        return 1;
    case ID_HELP:
        ShowHelpTopic("SCRIBLODOC");
        return 1;
    default:
        if (IsTabCommand(command)) {
            ApplyTabWidth(TabWidthOf(command));
            return 1;
        }
        return 0;
    }
}

// The No button's own command: Esc and closing the box give Cancel, which must not throw
// the text away.
constexpr int kNoCommand = 0x7F00;
bool answeredNo = false;

int SaveQuestionProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    const bool noKey = message == KEYBOARD && (p1 == 'n' || p1 == 'N');
    if ((message == COMMAND && p1 == kNoCommand && p2 == 0) || noKey) {
        answeredNo = true;
        return SendMessage(window, COMMAND, ID_CANCEL, 0);
    }
    return ConfirmBoxHandler(window, message, p1, p2);
}

enum class SaveAnswer { Yes, No, Cancel };

SaveAnswer AskToSave(Window* window) {
    const std::string question = window->titleText + "\nText changed. Save it?";
    answeredNo = false;
    const int yes = ShowMessageBox(nullptr, nullptr, question.c_str(), 2, SaveQuestionProc,
                                   kYesButton, kNoButton, ID_OK, kNoCommand, true);
    if (yes == 1) return SaveAnswer::Yes;
    return answeredNo ? SaveAnswer::No : SaveAnswer::Cancel;
}

// Closing a changed document offers to save it first; the question comes back until the
// text is saved or the user answers No, so a save that fails or is cancelled loses nothing.
// Esc (or closing the box) keeps the document open with its text: the close is refused.
int CloseDocument(Window* window, MessageParam p1, MessageParam p2) {
    bool dropped = false;
    if (!SettleDocument(window, dropped)) return 0;
    ForgetPath(window);
    return DefaultProc(window, CLOSE_WINDOW, p1, p2);
}

}  // namespace

bool SettleDocument(Window* window, bool& dropped) {
    dropped = false;
    while (window->textModified != 0) {
        SendMessage(window, SETFOCUS, 1, 0);
        const SaveAnswer answer = AskToSave(window);
        if (answer == SaveAnswer::Cancel) return false;
        if (answer == SaveAnswer::No) {
            dropped = true;
            return true;
        }
        SaveDocument(window, 0);
    }
    return true;
}

void SetSearchCommandHandler(SearchCommandHandler handler) { searchHandler = handler; }

const std::string* DocumentPath(const Window* window) {
    const auto found = documentPaths.find(window);
    if (found == documentPaths.end() || window->extensionData != found->second.get()) return nullptr;
    return found->second.get();
}

Window* FindDocument(Window* parent, std::string_view path) {
    for (Window* child = FirstChild(parent); child != nullptr; child = NextSibling(parent, child)) {
        const std::string* held = DocumentPath(child);
        if (held == nullptr) continue;
        const bool same = *held == path || platform::SameFile(*held, path);
        ForgetDiskError();
        if (same) return child;
    }
    return nullptr;
}

Window* OpenDocument(Window* parent, const char* path) {
    const std::string name = path != nullptr ? path : kUntitled;
    const bool untitled = name == kUntitled;
    LoadedText loaded;
    if (!untitled) {
        loaded = LoadDocumentText(name);
        if (!loaded.text) {
            ShowError(loaded.error);
            return nullptr;
        }
    }
    const std::string title = untitled ? name : FileNamePart(name);
    Window* window = CreateWindow(EDITBOX, title.c_str(), kDocumentLeft, kDocumentTop,
                                  kDocumentHeight, kDocumentWidth, nullptr, parent,
                                  DocumentWindowProc, kDocumentAttributes);
    if (window == nullptr) return nullptr;
    if (!untitled) {
        StorePath(window, name);
        if (SendMessage(window, SETTEXT, PtrParam(loaded.text->c_str()), 0) == 0) {
            // The editor refused the text: a window holding part of it would lose the rest
            // when saved.
            SendMessage(window, CLOSE_WINDOW, 1, 0);
            ShowError("File too large to edit\n" + name);
            return nullptr;
        }
    }
    if (settings.insertMode == 1) MenuCheckCommand(&MainMenu, ID_INSERT);
    if (settings.wordWrap == 1) MenuCheckCommand(&MainMenu, ID_WRAP);
    SendMessage(window, SETFOCUS, 1, 0);
    return window;
}

Window* OpenOrFocusDocument(Window* parent, const char* path) {
    if (path == nullptr) return nullptr;
    if (Window* open = FindDocument(parent, path)) {
        SendMessage(open, SETFOCUS, 1, 0);
        if (open->sizeState == 1) SendMessage(open, RESTORE, 0, 0);
        return open;
    }
    return OpenDocument(parent, path);
}

int SaveDocument(Window* window, int saveAs) {
    if (window == nullptr || !IsDocumentWindow(window)) return 0;
    const std::string* held = DocumentPath(window);
    std::string target = held != nullptr ? *held : std::string();
    const bool rename = target.empty() || saveAs == 1;
    if (rename) {
        std::string chosen;
        if (ChooseFileToSave(chosen) == 0) return 0;
        // Another file of that name would be lost without a word; the document's own file
        // is saved over as Save does.
        const bool other = platform::FileExists(chosen) && !platform::IsDirectory(chosen) &&
                           (target.empty() || !platform::SameFile(target, chosen));
        ForgetDiskError();
        if (other && !YesNoQuestion((chosen + "\nFile exists. Replace it?").c_str())) return 0;
        target = chosen;
    }
    Window* notice = OpenNoticeWindow("Saving the file");
    // A new file beside the old one, renamed over it when complete: a failed write leaves
    // the old file whole.
    const bool saved = platform::ReplaceFile(target, EditorText(window), platform::FileType::Text);
    ForgetDiskError();
    if (notice != nullptr) SendMessage(notice, CLOSE_WINDOW, 0, 0);
    if (!saved) {
        ShowError("Cannot save the file\n" + target);
        return 0;
    }
    window->textModified = 0;
    if (rename) {
        StorePath(window, target);
        SetWindowTitle(window, FileNamePart(target).c_str());
    }
    return 1;
}

void ShowCursorPosition(Window* window) {
    if (window == nullptr) return;
    char text[40];
    std::snprintf(text, sizeof text, "Line:%4d  Column: %2d", window->cursorLine,
                  window->cursorColumn);
    SendMessage(window->parentWindow, ADDSTATUS, PtrParam(text), 0);
}

int DocumentWindowProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
    case COMMAND:
        if (cutPasteWindow == window) cutPasteWindow = nullptr;
        if (DocumentCommand(window, p1)) return 1;
        break;
    case LEFT_BUTTON:
        if (cutPasteWindow == window) cutPasteWindow = nullptr;
        break;
    case KEYBOARD:
        return DocumentKey(window, p1, p2);
    case CLOSE_WINDOW:
        return CloseDocument(window, p1, p2);
    case SETFOCUS: {
        if (p1 != 0) {
            window->insertOn = MenuCommandChecked(&MainMenu, ID_INSERT) ? 1 : 0;
            window->wrapOn = MenuCommandChecked(&MainMenu, ID_WRAP) ? 1 : 0;
            ApplyTabWidth(settings.tabWidth);
        }
        const int result = DefaultProc(window, message, p1, p2);
        if (p1 != 0) {
            ShowCursorPosition(window);
        } else {
            SendMessage(window->parentWindow, ADDSTATUS, 0, 0);
        }
        return result;
    }
    case KEYBOARD_CURSOR: {
        const int result = DefaultProc(window, message, p1, p2);
        // A repaint of a window in the background places its cursor too; the status bar
        // shows the position in the window being edited.
        // The notice of a cut paste stays until the user acts again.
        if (window == focusWindow && cutPasteWindow != window && pasteRunWindow != window)
            ShowCursorPosition(window);
        return result;
    }
    default:
        break;
    }
    return DefaultProc(window, message, p1, p2);
}

void ApplyTabWidth(int width) {
    if (width < 1) return;
    editorSettings.tabWidth = width;
    settings.tabWidth = static_cast<std::int16_t>(width);
    std::snprintf(tabsLabel, sizeof tabsLabel, "~Tabs (%d)", width);
    if (MenuSelection* row = MenuFindCommand(&MainMenu, ID_TABS)) row->label = tabsLabel;
}

void NewDocument(Window* application) { OpenDocument(application, kUntitled); }

void OpenDocument(Window* application) {
    std::string path;
    if (ChooseFileToOpen("*.*", path) == 1) OpenOrFocusDocument(application, path.c_str());
}

void OpenDocumentFile(Window* application, const std::string& path) {
    OpenOrFocusDocument(application, path.c_str());
}

void SaveDocument(Window* document) { SaveDocument(document, 0); }

void SaveDocumentAs(Window* document) { SaveDocument(document, 1); }

void InstallDocuments(Window* application) {
    documentParent = application;
    commandHooks.openDocumentFile = [](const std::string& path) {
        OpenDocumentFile(documentParent, path);
    };
    commandHooks.chooseFileToOpen = [](const std::string& pattern, std::string& chosen) {
        return ChooseFileToOpen(pattern.c_str(), chosen) == 1;
    };
    catalogueHooks.fileOpenInEditor = [](const std::string& path) {
        return FindDocument(documentParent, path) != nullptr;
    };
    ApplyTabWidth(settings.tabWidth);
}

void ResetDocuments() {
    documentPaths.clear();
    documentParent = nullptr;
    searchHandler = nullptr;
    cutPasteWindow = nullptr;
    pasteRunWindow = nullptr;
    std::snprintf(tabsLabel, sizeof tabsLabel, "~Tabs ( )");
}
