// The console the users run on: a POSIX terminal.
//
//   platform::TerminalConsole console;
//   std::string error;
//   if (!console.Open({}, &error)) { print error; return 1; }
//   platform::SetActiveConsole(&console);
//   ... run the message loop; end it when console.QuitRequested() ...
//   // the destructor (or Close) puts the terminal back
//
// Open() takes the controlling terminal (/dev/tty): raw mode, the alternate screen, the
// kitty keyboard protocol where the terminal has it (else xterm's modifyOtherKeys), mouse
// reporting with motion, bracketed paste and focus reports. The screen is the cell array of
// Console at the terminal's size; Present() sends the cells that changed since the last
// frame in one write.
//
// The terminal is put back as it was on every way out: Close() and the destructor, exit()
// (atexit), std::terminate, SIGINT/SIGTERM/SIGHUP/SIGQUIT (these only set QuitRequested()
// and wake WaitForInput, so the program can end cleanly; see HoldQuitSignals() for a second
// one), crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: the terminal is
// restored, then the signal takes its course), and SIGTSTP (restored, stopped; on SIGCONT
// taken again and the whole screen sent anew). A resize (SIGWINCH) changes Width() and
// Height() and clears the cells; TakeResized() tells the program to repaint.
//
// Suspend() and Resume() hand the terminal to a child process (the DOS shell) and take it
// back: while suspended the terminal is in the mode it was found in, on the normal screen,
// and SIGINT, SIGQUIT and SIGTSTP have the dispositions the program had before Open() (the
// code that runs the child ignores the keyboard signals meanwhile, as system() does, and
// the child gets the program's own). Suspend() may be called more than once; it is also
// the way to give the terminal back before an exec. After Resume() the next
// Present() sends the whole screen. For the DOS shell and the restart:
//   platform::SetTerminalHandover({[&] { console.Suspend(); }, [&] { console.Resume(); }});
//
// Without colours in the terminal's entry (fewer than eight) or with NO_COLOR set, Monochrome()
// is true and cells are shown with reverse, bold, dim and underline. SetLineMode() asks the
// terminal for that many rows (CSI 8 t) and waits a moment for it to follow; Close() asks for
// the size found before the first such request.
//
// After WaitForInput() returns, a program should check QuitRequested() (end the message
// loop) and TakeResized() (lay the windows out for the new Width() and Height() and repaint
// everything).
//
// Only one TerminalConsole can be open at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/console.h"
#include "platform/screen_renderer.h"
#include "platform/terminal_input.h"

namespace platform {

struct TerminalOptions {
    std::string device = "/dev/tty";
    // How long to wait for the terminal to answer the start-up queries; every terminal
    // answers the device-attributes query at their end, so this is only a safety net.
    std::chrono::milliseconds queryTimeout{1000};
};

class TerminalConsole final : public Console {
public:
    TerminalConsole();
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    // Takes the terminal. False, with the reason in `error`, when there is no terminal,
    // it cannot place the cursor, or another console has it.
    bool Open(const TerminalOptions& options = {}, std::string* error = nullptr);
    bool IsOpen() const { return open_; }
    // Puts the terminal back as it was found; the console can be opened again.
    void Close();

    // SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived, or the terminal went away: the program
    // should end.
    bool QuitRequested() const;
    // The signal that asked it (SIGHUP when the terminal went away); 0 when none did.
    int QuitSignal() const;
    // The program has started to end on that request: from now on a further quit signal is
    // let go by, so that what the program still writes (its recovery files) is written
    // whole and leaves no temporary file. Before this, a repeat within a moment of the first
    // is let go by too (a closing terminal often sends SIGHUP twice); a later one, to a
    // program that does not end, ends it at once.
    void HoldQuitSignals();
    // The terminal changed its size since the previous call (the cells were cleared).
    bool TakeResized();

    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }

    // What the start-up found out.
    bool Utf8() const { return utf8_; }
    bool KittyKeyboard() const { return kittyFlags_ >= 0; }

    // --- Console
    bool Monochrome() const override { return monochrome_; }
    void SetLineMode(int rows) override;
    void Present() override;
    bool KeyWaiting() override;
    KeyEvent ReadKey() override;
    std::uint8_t ShiftState() override;
    bool LastKeyReleased() override;
    void FlushTypeAhead() override;
    void FlushKeyRepeats() override;
    bool MousePresent() override;
    int MouseButtons() override;
    void MousePosition(int& column, int& row) override;
    int LeftReleases() override;
    void SetMousePosition(int column, int row) override;
    void SetMouseTravel(int left, int right, int top, int bottom) override;
    int TakeElapsedTicks() override;
    void Beep() override;

protected:
    void Wait(Ticks timeout) override;

private:
    using Clock = std::chrono::steady_clock;

    // Reads what the terminal sent, waiting up to `timeoutMs` (-1: no limit) for it;
    // handles the signals that came. True when a signal asked the program to look up
    // (quit, resize, continue).
    bool Pump(int timeoutMs);
    bool ProcessSignals();
    // How many bytes one read took (0 at the end, -1 on an error).
    ssize_t ReadTerminal();
    bool Query(const std::string& queries);
    void Enter(bool pushKeyboard);
    void UpdateSize();
    void Write(const std::string& bytes);

    bool open_ = false;
    bool suspended_ = false;
    bool ownsFd_ = false;
    int fd_ = -1;
    bool utf8_ = false;
    bool monochrome_ = false;
    int originalRows_ = 0;     // the size before the first line-mode request (0: none)
    int originalColumns_ = 0;
    bool linuxConsole_ = false;
    bool mouseEnabled_ = false;
    int kittyFlags_ = -1;  // the flags in force, -1 without the kitty protocol
    bool synchronizedOutput_ = false;
    int probeColumn_ = -1;
    bool sawDeviceAttributes_ = false;
    bool resized_ = false;
    bool hungUp_ = false;
    bool quitSeen_ = false;
    int kittyReply_ = -1;
    std::chrono::milliseconds queryTimeout_{1000};
    std::string setupScreen_;   // the screen modes, entered again after a stop or a child
    std::string setupModes_;    // keyboard, mouse, paste and focus reports
    std::string keyboardPush_;  // the kitty flags pushed (again after a teardown)
    std::string teardown_;      // what puts it all back
    TerminalInput input_;
    ScreenRenderer renderer_;
    Clock::time_point start_;
    std::int64_t ticksTaken_ = 0;
    // The wait just read the terminal: the pass that follows it needs no look of its own.
    bool freshInput_ = false;
    std::string frame_;
};

}  // namespace platform
