// The whole program under random use: the bytes are keys with shift states, shift changes,
// mouse clicks, drags and right clicks, ticks and terminal resizes, given to kv one at a time
// whenever it waits, on a temporary drive C: that holds entries, their files and documents.
// After each event: no file step outside the drive, every editor's cursor inside its text
// and its line index that of its text, and the screen last presented equal to the one drawn.
//
// Encoding, one event a byte (with its operands after it):
//   20h..7Eh  that character typed           0Ah Enter, 1Bh Esc, 0Bh Tab
//   01h k s   key k of the table below, shift byte s   02h s   the modifiers alone change
//   03h x y   click       04h x y double click        05h x y press   06h x y release there
//   07h x y   mouse moves 08h n   n ticks             09h w h the terminal resizes
//   0Ch x y   right click 0Eh c   Alt+letter c        0Fh c   Ctrl+letter c
// Key table indices (01h): 0 Enter, 1 Esc, 4 Backspace, 5 Del, 6 Ins, 7 Home, 8 End, 9-12 the
// arrows, 21 F1, 26 Ctrl+F4, 28 Shift+Del, 29 Shift+Ins, 31 Alt+Backspace, 32 Alt+V; shift
// bytes: 0 none, 1 left Shift, 3 Ctrl, 4 Alt.
//   anything else: key (byte) of the table
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/menu_tables.h"
#include "app/program_entry.h"
#include "controls/textbox.h"
#include "core/window.h"
#include "platform/dos_fuzz_support.h"
#include "platform/fault_injection.h"
#include "platform/key_codes.h"
#include "platform/scripted_console.h"

using platform::Check;

namespace {

constexpr KeyCode kKeys[] = {
    KEY_ENTER,      KEY_ESC,       KEY_TAB,       KEY_SHIFT_TAB, KEY_BS,        KEY_DEL,
    KEY_INS,        KEY_HOME,      KEY_END,       KEY_UP,        KEY_DN,        KEY_LEFT,
    KEY_RIGHT,      KEY_PGUP,      KEY_PGDN,      KEY_CTRL_HOME, KEY_CTRL_END,  KEY_CTRL_LEFT,
    KEY_CTRL_RIGHT, KEY_CTRL_PGUP, KEY_CTRL_PGDN, KEY_F1,        KEY_F3,        KEY_F6,
    KEY_SHIFT_F1,   KEY_ALT_F4,    KEY_CTRL_F4,   KEY_ALT_F6,    KEY_SHIFT_DEL, KEY_SHIFT_INS,
    KEY_CTRL_INS,   KEY_ALT_BS,    KEY_ALT_V,     KEY_ALT_X,     KEY_ALT_R,     KEY_ALT_B,
    KEY_ALT_P,      KEY_ALT_F,     KEY_ALT_E,     KEY_ALT_S,     KEY_ALT_O,     KEY_ALT_W,
    KEY_ALT_H,      KEY_F10,       KEY_ALT_F1,    KEY_CTRL_F1,   KEY_F2,        'y',
    'n',            ' ',           '\\',          '1',           '.'};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr std::uint8_t kShifts[] = {0, SHIFT_LEFT, SHIFT_RIGHT, SHIFT_CTRL, SHIFT_ALT, SHIFT_LEFT | SHIFT_CTRL};
// Events of one input at most, so that every run ends.
constexpr std::size_t kMostEvents = 400;

struct Run {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::size_t events = 0;
    bool resized = false;
};
Run run;

// Presents as the terminal does and keeps what it sent, for the check at each wait.
class FuzzConsole final : public platform::ScriptedConsole {
public:
    using ScriptedConsole::ScriptedConsole;
    void Present() override {
        ScriptedConsole::Present();
        sent_.assign(Cells().begin(), Cells().end());
        sentWidth_ = Width();
    }
    bool ScreenAsSent() {
        const auto cells = Cells();
        return sentWidth_ == Width() && sent_.size() == cells.size() &&
               std::equal(sent_.begin(), sent_.end(), cells.begin());
    }
    void Forget() { sent_.clear(), sentWidth_ = -1; }

private:
    std::vector<platform::CellWord> sent_;
    int sentWidth_ = -1;
};
FuzzConsole* console = nullptr;

const std::filesystem::path& StepLog() {
    // Never destroyed: the removal at exit still reads it.
    static const std::filesystem::path& log = *new std::filesystem::path([] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvfuzzlog-XXXXXX").string();
        std::filesystem::path folder = mkdtemp(pattern.data());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(StepLog().parent_path(), ec);
        });
        return folder / "steps.log";
    }());
    return log;
}

void Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = platform::FuzzDrive() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Field(const std::string& text, std::size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
}

std::string Record(const std::string& description, const std::string& autoexec, const std::string& config,
                   const std::string& program, std::uint32_t position, std::uint16_t type) {
    std::string bytes = Field(description, 66) + Field(autoexec, 13) + Field(config, 13) + Field(program, 13);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(position >> (8 * i) & 0xFF);
    bytes += static_cast<char>(type & 0xFF);
    bytes += static_cast<char>(type >> 8);
    return bytes;
}

// The drive as a user's machine has it: boot files, two documents and, in the home
// directory, an entry of each kind with its files.
void LayOutDrive() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(platform::FuzzDrive(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    Write("AUTOEXEC.BAT", "@echo off\r\npath c:\\dos\r\n");
    Write("CONFIG.SYS", "files=30\r\nbuffers=20\r\n");
    Write("DOCS/LETTER.TXT", "Dear Sir,\r\nline two of the letter\r\n\r\nYours.\r\n");
    Write("DOCS/NOTES.TXT", "notes\r\n");
    Write("kolvaran/desc.kv", Record("Dos", "auto000.kv", "cfg000.kv", "", 0, 53) +
                                  Record("Config", "", "cfg000.kv", "", 111, 54) +
                                  Record("Game", "auto000.kv", "", "prog000.kv", 222, 55));
    Write("kolvaran/auto000.kv", "@echo off\r\nprompt $p$g\r\n");
    Write("kolvaran/cfg000.kv", "files=40\r\n");
    Write("kolvaran/prog000.kv", Field("cd \\games", 70) + Field("/f x", 70) + Field("cd \\", 70) +
                                     Field("C:\\GAMES\\DOOM.EXE", 70));
}

// Every file step the program took lies inside the drive.
void CheckFileSteps() {
    std::ifstream log(StepLog());
    const std::string drive = platform::FuzzDrive().string() + "/";
    std::string line;
    while (std::getline(log, line)) {
        // "<step> <kind> <host path>"
        const std::size_t kind = line.find(' ');
        Check(kind != std::string::npos);
        const std::size_t space = line.find(' ', kind + 1);
        Check(space != std::string::npos);
        const std::string path = line.substr(space + 1);
        // A write to the printer names no file: LPT1 is a file inside the drive here.
        if (path.empty()) continue;
        // The drive's root folder itself, synced after a rename in it.
        if (path + "/" == drive) continue;
        Check(path.compare(0, drive.size(), drive) == 0);
        Check(path.find("/../") == std::string::npos);
    }
}

void CheckEditor(const Window* w) {
    if (w == nullptr || w->windowClass != EDITBOX || w->textBuffer.empty()) return;
    const char* text = w->textBuffer.data();
    Check(std::memchr(text, '\0', w->textBuffer.size()) != nullptr);
    // The line index is that of the text.
    int count = 0;
    std::size_t position = 0;
    while (text[position] != '\0' && count < kMaxLines) {
        Check(static_cast<std::size_t>(count) < w->lineStarts.size());
        Check(w->lineStarts[static_cast<std::size_t>(count)] == position);
        ++count;
        position += std::strcspn(text + position, "\n");
        if (text[position] == '\n') ++position;
    }
    Check(w->lineCount == count);
    // The cursor stands inside it.
    Check(w->cursorLine >= 0 && w->cursorLine <= std::max(0, count - 1));
    Check(w->cursorColumn >= 0 && w->cursorColumn <= LineLength(w, w->cursorLine));
}

void CheckWindows(Window* parent) {
    for (Window* child = FirstChild(parent); child != nullptr; child = NextSibling(parent, child)) {
        CheckEditor(child);
        CheckWindows(child);
    }
}

void CheckInvariants() {
    CheckFileSteps();
    CheckWindows(mainWindowState.applicationWindow);
    CheckEditor(focusWindow);
    Check(console->ScreenAsSent());
}

std::uint8_t Next() { return run.at < run.size ? run.data[run.at++] : 0; }

// A letter's place in the alphabet: the letter itself in a seed, any byte from the fuzzer.
int Letter() {
    const std::uint8_t c = Next();
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return c % 26;
}

int Column() { return Next() % console->Width(); }
int Row() { return Next() % console->Height(); }

// Gives the program the next event; runs whenever it waits with nothing to do.
void Step() {
    CheckInvariants();
    if (run.at >= run.size || run.events >= kMostEvents) return;  // the wait then ends the run
    ++run.events;
    const std::uint8_t b = Next();
    switch (b) {
        case 0x0A: console->Key(KEY_ENTER); break;
        case 0x1B: console->Key(KEY_ESC); break;
        case 0x0B: console->Key(KEY_TAB); break;
        case 0x01: {
            const KeyCode key = kKeys[Next() % kKeyCount];
            console->Key(key, kShifts[Next() % sizeof kShifts]);
            break;
        }
        case 0x02: console->Shift(kShifts[Next() % sizeof kShifts]); break;
        case 0x03: { const int x = Column(); console->Click(x, Row()); break; }
        case 0x04: { const int x = Column(); console->DoubleClick(x, Row()); break; }
        case 0x05: { const int x = Column(); console->Press(x, Row()); break; }
        case 0x06: { const int x = Column(); console->Release(x, Row()); break; }
        case 0x07: { const int x = Column(); console->MoveMouse(x, Row()); break; }
        case 0x08: console->Tick(1 + Next() % 40); break;
        case 0x09: {
            const int width = 40 + Next() % 93;
            const int height = 12 + Next() % 49;
            console->ResizeScreen(width, height);
            console->Forget();
            run.resized = true;
            console->Tick();
            break;
        }
        case 0x0C: {
            const int x = Column();
            const int y = Row();
            console->RightPress(x, y).RightRelease();
            break;
        }
        case 0x0E: console->Key(kAltLetterKeys[Letter()], SHIFT_ALT); break;
        case 0x0F: console->Key(static_cast<KeyCode>(1 + Letter()), SHIFT_CTRL); break;
        default:
            if (b >= 0x20 && b <= 0x7E) console->Key(b);
            else console->Key(kKeys[b % kKeyCount]);
            break;
    }
    console->Then(Step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prepared = [] {
        platform::FuzzDrive();
        setenv("KOLVARAN_TEST_STEP_LOG", StepLog().c_str(), 1);
        // Nothing outside may run: the DOS shell, the printer and the restart stay inside.
        setenv("COMSPEC", "/bin/true", 1);
        setenv("KOLVARAN_LPT1", (platform::FuzzDrive() / "lpt1.prn").c_str(), 1);
        setenv("KOLVARAN_RESTART", "false", 1);
        // kv runs from the root of the boot drive, as a boot starts it; from anywhere else the
        // folder it runs in would be a drive of its own, outside the temporary one. (Crash
        // files then need an -artifact_prefix outside it.)
        std::filesystem::current_path(platform::FuzzDrive());
        return true;
    }();
    (void)prepared;
    LayOutDrive();
    std::ofstream(StepLog(), std::ios::trunc).close();
    platform::ResetFileSteps();
    platform::ResetDosFiles();
    platform::SelectDrive('C');

    FuzzConsole screen(80, 25);
    console = &screen;
    run = Run{data, size};
    platform::SetActiveConsole(&screen);
    ResetKolvaranState();
    RegisterKolvaranClasses();
    screen.Then(Step);
    ConsoleEvents events;
    events.takeResized = [] {
        const bool resized = run.resized;
        run.resized = false;
        return resized;
    };
    try {
        RunKolvaran(nullptr, events);
    } catch (const platform::ScriptExhausted&) {
        // The input ended while the program waited.
    }
    CheckFileSteps();
    ResetKolvaranState();
    platform::SetActiveConsole(nullptr);
    console = nullptr;
    return 0;
}
