// The help windows: ShowHelpTopic with its placement and history, the HELPBOX procedure, the
// help text box with its links, and the pop-up definitions.
#include "menus_dialogs/help_window.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal.h"
#include "core/screen.h"
#include "menus_dialogs/dialog_services.h"
#include "menus_dialogs/help_file.h"
#include "menus_dialogs/shared_templates.h"
#include "platform/console.h"

HelpWindowState helpWindowState;

void ResetHelpWindows() { helpWindowState = HelpWindowState{}; }

namespace {

HelpWindowState& S = helpWindowState;

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

// The help window's own file, positioned after the title of its topic while it loads.
HelpReader* loadingReader = nullptr;

// Keys pressed while the file is read are not meant for what comes after.
void DiscardTypeAhead() { platform::ActiveConsole().FlushTypeAhead(); }

std::string WithoutNewline(const char* line) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

HelpTopic* TopicShownIn(const Window* helpWindow) {
    for (HelpTopic* topic = helpFile.topicList; topic != nullptr; topic = topic->nextTopic) {
        if (topic->shownIn == helpWindow) return topic;
    }
    return nullptr;
}

// The rows of text a help or pop-up window shows for a topic.
// At most `room` lines of the topic are shown at once; the rest scroll.
int ShownLines(const HelpTopic& topic, int room) { return std::max(0, std::min<int>(topic.lineCount, room)); }

// Where a help window may lie: inside the application's frame (below its menu bar, above
// its status bar), also for a dialog over it. Without one, anywhere on the screen.
std::optional<Rect> FrameArea() {
    for (const Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
        if (w->windowClass == APPLICATION && IsShownOnScreen(w)) return ClientAreaRect(w);
    return std::nullopt;
}

// The box's place, centred where PlaceHelpBox left it so, moved into the area with its shadow.
void KeepInArea(DialogTemplate& box, const Rect& area) {
    int left = box.left == -1 ? (ScreenWidth() - box.width) / 2 : box.left;
    int top = box.top == -1 ? (ScreenHeight() - box.height) / 2 : box.top;
    left = std::clamp(left, static_cast<int>(area.left), std::max<int>(area.left, area.right - box.width));
    top = std::clamp(top, static_cast<int>(area.top), std::max<int>(area.top, area.bottom - box.height));
    box.left = I16(left);
    box.top = I16(top);
}

// ---- The links of the text box

char EscapeByte(std::uint8_t colour) { return static_cast<char>(colour | 0x80); }

// Turns every "[..text]<Topic>" and "[*.text]<Topic>" of the line into a coloured text and
// records it; a bracket that does not open a whole link stays as it is.
void ScanLinks(std::string& line, int lineIndex, const ColorPair& linkColours) {
    int found = 0;
    std::size_t i = 0;
    while ((i = line.find('[', i)) != std::string::npos) {
        const bool marker = i + 2 < line.size() && (line[i + 1] == '.' || line[i + 1] == '*');
        const std::size_t close = marker ? line.find(']', i + 3) : std::string::npos;
        const std::size_t open =
            close != std::string::npos ? line.find('<', close + 1) : std::string::npos;
        const std::size_t end = open != std::string::npos ? line.find('>', open + 1)
                                                          : std::string::npos;
        if (end == std::string::npos) {
            ++i;
            continue;
        }
        HelpLink link;
        link.linkTarget = line.substr(open + 1, end - open - 1);
        link.linkLine = I16(lineIndex);
        link.linkTextPos = I16(static_cast<int>(i));
        link.linkStart = I16(static_cast<int>(i) - 4 * found);
        link.linkEnd = I16(link.linkStart + static_cast<int>(close - (i + 3)));
        link.isPopup = line[i + 1] == '*' ? 1 : 0;
        line[i] = COLOR_ESCAPE;
        line[i + 1] = EscapeByte(linkColours.foreground);
        line[i + 2] = EscapeByte(linkColours.background);
        line[close] = COLOR_RESTORE;
        line.erase(open, end - open + 1);
        S.helpLinks.push_back(std::move(link));
        ++found;
        i = open;
    }
}

// Writes a link's colours into its escape in the text box's text.
void ColourLink(int index, const ColorPair& colours) {
    Window* box = S.helpTextBox;
    if (box == nullptr || index < 0 || index >= static_cast<int>(S.helpLinks.size())) return;
    const HelpLink& link = S.helpLinks[static_cast<std::size_t>(index)];
    const std::size_t at =
        static_cast<std::size_t>(LineStart(box, link.linkLine) + link.linkTextPos);
    if (at + 2 >= box->textBuffer.size() || box->textBuffer[at] != COLOR_ESCAPE) return;
    box->textBuffer[at + 1] = EscapeByte(colours.foreground);
    box->textBuffer[at + 2] = EscapeByte(colours.background);
}

// The selected link shows in the help window's selected colours, the others in its
// highlight colours, whichever way the text box comes to paint them.
void SelectLink(Window* helpWindow, int index) {
    ColourLink(S.selectedLink, helpWindow->colors[HILITE_COLOR]);
    S.selectedLink = index;
    ColourLink(S.selectedLink, helpWindow->colors[SELECT_COLOR]);
}

// Brings the selected link into view and repaints the text.
void ShowSelectedLink() {
    Window* box = S.helpTextBox;
    if (box == nullptr || S.selectedLink < 0) return;
    const int line = S.helpLinks[static_cast<std::size_t>(S.selectedLink)].linkLine;
    const int rows = ClientHeight(box);
    if (line < box->topLine || line >= box->topLine + rows) {
        int distance = rows / 2;
        while (line - distance < 0) distance /= 2;
        box->topLine = I16(line - distance);
    }
    SendMessage(box, PAINT, 0, 0);
}

void LoadTopicText(Window* helpWindow) {
    Window* box = WindowOfControl(TemplateOf(helpWindow), ID_HELPTEXT);
    if (box == nullptr) return;
    box->procedure = HelpTextProc;
    S.helpTextBox = box;
    S.helpLinks.clear();
    S.selectedLink = -1;
    if (loadingReader == nullptr) return;
    const int rows = ClientHeight(box);
    int added = 0;
    for (const char* line = loadingReader->ReadHelpLine(); line != nullptr && line[0] != '<';
         line = loadingReader->ReadHelpLine()) {
        std::string text = WithoutNewline(line);
        ScanLinks(text, box->lineCount, helpWindow->colors[HILITE_COLOR]);
        ShowControlText(helpWindow, ID_HELPTEXT, text.c_str());
        // The first screenful shows while the rest loads.
        if (++added == rows) SendMessage(box, PAINT, 0, 0);
    }
    if (added < rows) SendMessage(box, PAINT, 0, 0);
}

// ---- Keys of the text box (Tab, Shift+Tab and Enter while it has the focus)

bool LinkKey(Window* helpWindow, KeyCode key) {
    const int count = static_cast<int>(S.helpLinks.size());
    switch (key) {
    case KEY_TAB:
    case KEY_SHIFT_TAB: {
        if (count == 0) return false;  // the focus moves on as in any dialog
        const int selected = S.selectedLink;
        int next = 0;
        if (key == KEY_TAB) {
            next = selected < 0 || selected == count - 1 ? 0 : selected + 1;
        } else {
            next = selected <= 0 ? count - 1 : selected - 1;
        }
        SelectLink(helpWindow, next);
        ShowSelectedLink();
        return true;
    }
    case KEY_ENTER: {
        if (S.selectedLink < 0) return true;
        const HelpLink& link = S.helpLinks[static_cast<std::size_t>(S.selectedLink)];
        if (link.isPopup) {
            const std::string target = link.linkTarget;  // the list may change meanwhile
            ShowHelpPopup(helpWindow->parentWindow, target.c_str());
        } else {
            SwitchHelpTopic(helpWindow, link.linkTarget.substr(0, kFollowedTopicSize - 1).c_str());
        }
        return true;
    }
    default:
        return false;
    }
}

// The link under a screen cell of the text box; -1 when none.
int LinkAt(const Window* box, int column, int row) {
    const int line = row - box->rect.top - TopInset(box) + box->topLine;
    const int clientColumn = column - box->rect.left - LeftInset(box) + box->leftColumn;
    for (std::size_t i = 0; i < S.helpLinks.size(); ++i) {
        const HelpLink& link = S.helpLinks[i];
        if (link.linkLine == line && clientColumn >= link.linkStart && clientColumn < link.linkEnd) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Waiting while a pop-up definition shows

void WaitForNextKeyOrClick() {
    platform::Console& console = platform::ActiveConsole();
    console.FlushTypeAhead();
    for (;;) {
        AdvanceTicks();
        if (KeyWaiting()) {
            ReadKey();
            return;
        }
        if (GetMouseButtons() != 0) {
            SendMessage(nullptr, WAITMOUSE, 0, 0);
            LeftReleases();  // the click is used up with the pop-up
            return;
        }
        console.WaitForInput(platform::Ticks::max());
    }
}

// The display NORMAL calls: help for the window with the focus, or for the window a help
// window switched from.
void DisplayHelp(const char* topic) {
    Window* asker = focusWindow;
    if (S.switchParent != nullptr && topic == S.followedTopic.c_str()) asker = S.switchParent;
    S.switchParent = nullptr;
    ShowHelpTopic(asker, topic);
}

int DisplayHelpFor(Window* window, const char* topic) { return ShowHelpTopic(window, topic); }

// One help window, from the request to its end.
int ShowOneTopic(Window* window, const std::string& name) {
    HelpTopic* topic = FindHelpTopic(name);
    if (topic == nullptr) return 0;
    std::unique_ptr<HelpReader> reader = OpenHelpFile();
    if (!reader) return 0;
    if (S.helpHistory.empty() || S.helpHistory.back() != name) S.helpHistory.push_back(name);

    auto box = std::make_unique<DialogTemplate>(HelpBox);
    S.helpCaption.clear();
    if (reader->HelpSeek(topic->Position())) {
        if (const char* title = reader->ReadHelpLine()) S.helpCaption = WithoutNewline(title);
    }
    box->caption = S.helpCaption.empty() ? nullptr : S.helpCaption.c_str();

    // In the frame the box is the text, its frame, the buttons and a shadow row.
    const std::optional<Rect> area = FrameArea();
    int room = ScreenHeight() - 10;
    if (area) room = std::min(room, area->bottom - area->top + 1 - 8);
    const int lines = ShownLines(*topic, room);
    const int widest = topic->widestLine;
    box->height = I16(lines + 7);
    box->width = I16(std::max(widest + 6, 45));
    const int shift = (box->width - 40) / 2;
    for (ControlDef& control : ControlsInUse(box.get())) {
        if (control.windowClass == TEXTBOX) {
            control.width = I16(std::max(widest + 2, 40));
            control.height = I16(lines + 2);
        } else if (control.windowClass == BUTTON) {
            control.top = I16(lines + 3);
            control.left = I16(control.left + shift);
        }
    }
    PlaceHelpBox(window, *box);
    if (area) KeepInArea(*box, *area);
    if (S.helpHistory.size() < 2) SetButtonUnusable(box.get(), ID_BACK);
    if (!topic->nextTopicName) SetButtonUnusable(box.get(), ID_NEXT);
    if (!topic->prevTopicName) SetButtonUnusable(box.get(), ID_PREV);

    loadingReader = reader.get();
    RunDialog(window, box.get(), true, HelpBoxHandler);
    loadingReader = nullptr;
    return 1;
}

}  // namespace

int ShowHelpTopic(Window* window, const char* name) {
    if (helpFile.helpOpen) return 1;
    if (name == nullptr) return 0;
    std::string wanted = name;
    if (ShowOneTopic(window, wanted) == 0) return 0;
    // A help window without parent has nobody to send DISPLAY_HELP to: its switch is done here.
    while (S.switchPending) {
        S.switchPending = false;
        wanted = S.followedTopic;
        if (ShowOneTopic(window, wanted) == 0) break;
    }
    return 1;
}

void SwitchHelpTopic(Window* helpWindow, const char* name) {
    if (helpWindow == nullptr || name == nullptr) return;
    // A link to a topic the file lacks would close the window and show nothing.
    if (FindHelpTopic(name) == nullptr) {
        Beep();
        return;
    }
    S.followedTopic = name;
    PostMessage(helpWindow, ENDDIALOG, 0, 0);
    if (Window* parent = helpWindow->parentWindow) {
        S.switchParent = parent;
        PostMessage(parent, DISPLAY_HELP, PtrParam(S.followedTopic.c_str()), 0);
    } else {
        S.switchPending = true;
    }
}

void PlaceHelpBox(const Window* window, DialogTemplate& box) {
    if (window == nullptr || window->windowClass == MENUBAR || window->windowClass == APPLICATION) {
        box.left = -1;
        box.top = -1;
        return;
    }
    const int H = box.height;
    const int W = box.width;
    const Rect& r = window->rect;
    const int above = std::max(H - r.top, 0);
    const int below = std::max(r.bottom - (ScreenHeight() - H), 0);
    const int right = std::max(r.right - (ScreenWidth() - W), 0);
    const int leftSide = std::max(W - r.left, 0);
    int top = above < below ? std::max(r.top - H - 2, 0) : std::min(r.bottom + 2, ScreenHeight() - H);
    int left = right < leftSide ? std::min(r.right + 2, ScreenWidth() - W) : std::max(r.left - W - 2, 0);
    const bool beside = left == r.right + 2 || left == r.left - W - 2;
    const bool overOrUnder = top == r.top - H - 2 || top == r.bottom + 2;
    if (beside) top = -1;
    if (overOrUnder) left = -1;
    box.left = I16(left);
    box.top = I16(top);
}

void ShowHelpPopup(Window* window, const char* name) {
    if (name == nullptr) return;
    const Window* place =
        window != nullptr && window->windowClass == POPDOWNMENU ? window->parentWindow : window;
    HelpTopic* topic = FindHelpTopic(name);
    if (topic == nullptr) return;
    DiscardTypeAhead();
    std::unique_ptr<HelpReader> reader = OpenHelpFile();
    if (!reader) return;

    const int height = ShownLines(*topic, ScreenHeight() - 10) + 3;
    const int width = topic->widestLine + 2;
    int left = -1;
    int top = -1;
    if (place != nullptr) {
        left = place->rect.left + ((place->attributes & ATTR_BORDER) ? 1 : 0);
        top = place->rect.top + TopInset(place) + 1 + (place->windowClass == MENUBAR ? 1 : 0);
        // Kept on the screen, or the end of the definition could not be read.
        left = std::clamp(left, 0, std::max(0, ScreenWidth() - width));
        top = std::clamp(top, 0, std::max(0, ScreenHeight() - height));
    }
    Window* popup = CreateWindow(TEXTBOX, nullptr, left, top, height, width, nullptr, window, nullptr,
                                 ATTR_BORDER | ATTR_NOCLIP | ATTR_SAVESELF);
    if (popup == nullptr) return;
    DiscardTypeAhead();
    if (reader->HelpSeek(topic->Position())) {
        for (const char* line = reader->ReadHelpLine(); line != nullptr && line[0] != '<';
             line = reader->ReadHelpLine()) {
            const std::string text = WithoutNewline(line);
            SendMessage(popup, ADDTEXT, PtrParam(text.c_str()), 0);
        }
    }
    DiscardTypeAhead();
    SendMessage(popup, SHOW_WINDOW, 0, 0);
    // The waits below run no pass of the message loop, so the definition must reach the
    // terminal now or it is never seen.
    platform::ActiveConsole().Present();
    if (!platform::ActiveConsole().LastKeyReleased() || GetMouseButtons() != 0) {
        SendMessage(nullptr, WAITKEYBOARD, 0, 0);
        SendMessage(nullptr, WAITMOUSE, 0, 0);
    } else {
        // The key is already up (a terminal that reports no releases tells every key so):
        // the definition stays until the user acts again.
        WaitForNextKeyOrClick();
    }
    SendMessage(popup, CLOSE_WINDOW, 0, 0);
}

int HelpBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
    case CREATE_WINDOW: {
        helpFile.helpOpen = true;
        window->windowClass = HELPBOX;
        const auto& row = CurrentColorTable().rows[HELPBOX];
        std::copy(std::begin(row), std::end(row), std::begin(window->colors));
        if (helpFile.currentTopic != nullptr) helpFile.currentTopic->shownIn = window;
        break;
    }
    case INITIATE_DIALOG:
        LoadTopicText(window);
        break;
    case COMMAND:
        if (p2 != 0) break;
        switch (p1) {
        case ID_CANCEL:
            S.helpHistory.clear();
            break;
        case ID_BACK:
            if (S.helpHistory.size() >= 2) {
                S.helpHistory.pop_back();
                const std::string previous = S.helpHistory.back();
                SwitchHelpTopic(window, previous.c_str());
            }
            return 1;
        case ID_PREV:
        case ID_NEXT: {
            HelpTopic* topic = TopicShownIn(window);
            if (topic != nullptr) {
                helpFile.currentTopic = topic;
                const auto& name = p1 == ID_PREV ? topic->prevTopicName : topic->nextTopicName;
                if (name) {
                    const std::string target = *name;
                    SwitchHelpTopic(window, target.c_str());
                }
            }
            return 1;
        }
        default:
            break;
        }
        break;
    case KEYBOARD:
        if (!MoveOrSizeInProgress() && S.helpTextBox != nullptr && focusWindow == S.helpTextBox &&
            LinkKey(window, static_cast<KeyCode>(p1))) {
            return 1;
        }
        break;
    case CLOSE_WINDOW:
        // Without p1 the dialog turns the close into Cancel; the window goes later.
        if (p1 != 0) {
            S.helpCaption.clear();
            if (HelpTopic* topic = TopicShownIn(window)) topic->shownIn = nullptr;
            helpFile.helpOpen = false;
        }
        break;
    default:
        break;
    }
    return PassToBaseClass(HELPBOX, window, message, p1, p2);
}

int HelpTextProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    Window* helpWindow = window->parentWindow;
    switch (message) {
    case KEYBOARD: {
        // The dialog-wide keys go to the help window; the others scroll, or reach it through
        // the text box's class, which passes on what it does not take. Enter and the arrow
        // keys must not act as they do in other controls.
        const KeyCode key = static_cast<KeyCode>(p1);
        if (key == KEY_CTRL_F4 || key == KEY_ALT_F4 || key == KEY_ALT_F6 ||
            (key == ' ' && (p2 & SHIFT_ALT))) {
            PostMessage(helpWindow, KEYBOARD, p1, p2);
            return 1;
        }
        return DefaultProc(window, message, p1, p2);
    }
    case LEFT_BUTTON: {
        const int result = ControlWrapperProc(window, message, p1, p2);
        const int index = LinkAt(window, static_cast<int>(p1), static_cast<int>(p2));
        if (index >= 0 && helpWindow != nullptr && window == S.helpTextBox) {
            SelectLink(helpWindow, index);
            SendMessage(window, PAINT, 0, 0);
            const HelpLink& link = S.helpLinks[static_cast<std::size_t>(index)];
            if (link.isPopup) {
                const std::string target = link.linkTarget;
                ShowHelpPopup(helpWindow->parentWindow, target.c_str());
            }
        }
        return result;
    }
    case DOUBLE_CLICK:
        PostMessage(window, KEYBOARD, KEY_ENTER, 0);
        return 1;
    case CLOSE_WINDOW:
        if (window == S.helpTextBox) {
            S.helpLinks.clear();
            S.selectedLink = -1;
            S.helpTextBox = nullptr;
        }
        break;
    default:
        break;
    }
    return ControlWrapperProc(window, message, p1, p2);
}

void RegisterHelpClasses() {
    RegisterClassProcedure(HELPBOX, HelpBoxHandler);
    SetHelpDisplay(DisplayHelp);
    SetWindowHelpDisplay(DisplayHelpFor);
}
