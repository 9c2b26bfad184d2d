#include "platform/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/terminal_features.h"
#include "platform/terminfo.h"

namespace platform {

namespace {

// --- What the signal handlers reach: plain data, written before they can run ------------

struct Shared {
    volatile sig_atomic_t active = 0;     // the terminal is in our modes
    volatile sig_atomic_t quit = 0;       // SIGINT, SIGTERM, SIGHUP or SIGQUIT came
    volatile sig_atomic_t quitSignal = 0;  // which of them came first
    volatile sig_atomic_t quitSecond = 0;  // when, in seconds of the monotonic clock
    volatile sig_atomic_t quitHeld = 0;    // the program is ending: further ones are let go by
    volatile sig_atomic_t resized = 0;    // SIGWINCH came
    volatile sig_atomic_t continued = 0;  // SIGCONT came
    volatile sig_atomic_t stopped = 0;    // SIGTSTP put the terminal back; take it again
    int fd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    termios saved{};
    char teardown[1024] = {};
    std::size_t teardownLength = 0;
};
Shared shared;

void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) > 0) continue;
            }
            return;  // the terminal is gone: nothing more to do
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Puts the terminal back; safe inside a signal handler.
void RestoreNow() {
    if (!shared.active) return;
    shared.active = 0;
    WriteAll(shared.fd, shared.teardown, shared.teardownLength);
    ::tcsetattr(shared.fd, TCSANOW, &shared.saved);
}

void Wake() {
    if (shared.wakeWrite >= 0) {
        char c = 1;
        ssize_t ignored = ::write(shared.wakeWrite, &c, 1);
        (void)ignored;
    }
}

void SetAction(int sig, void (*handler)(int), int flags, struct sigaction* old = nullptr) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, old);
}

// How long a program is given to act on the first quit signal before a repeat ends it.
constexpr long kQuitGraceSeconds = 3;

long MonotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
    return static_cast<long>(now.tv_sec);
}

void OnQuitSignal(int sig) {
    int savedErrno = errno;
    if (shared.quit) {
        // Asked before and still running. Ending now would cut the program's last writes
        // short; it is let go by while the program ends, or has only just been asked.
        if (shared.quitHeld || MonotonicSeconds() - shared.quitSecond < kQuitGraceSeconds) {
            errno = savedErrno;
            return;
        }
        // The program does not end: end it now, with the terminal put back.
        RestoreNow();
        SetAction(sig, SIG_DFL, 0);
        ::raise(sig);
    }
    shared.quitSignal = sig;
    shared.quitSecond = static_cast<sig_atomic_t>(MonotonicSeconds());
    shared.quit = 1;
    Wake();
    errno = savedErrno;
}

void OnCrashSignal(int sig) {
    RestoreNow();
    ::raise(sig);  // SA_RESETHAND gave it the default action: it ends the program when we return
}

void OnResize(int) {
    int savedErrno = errno;
    shared.resized = 1;
    Wake();
    errno = savedErrno;
}

void OnStop(int) {
    int savedErrno = errno;
    if (shared.active) {
        RestoreNow();
        shared.stopped = 1;
    }
    SetAction(SIGTSTP, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    SetAction(SIGTSTP, OnStop, SA_RESTART);
    shared.continued = 1;
    Wake();
    errno = savedErrno;
}

void OnContinue(int) {
    int savedErrno = errno;
    shared.continued = 1;
    Wake();
    errno = savedErrno;
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct SavedAction {
    int sig;
    struct sigaction action;
};
std::vector<SavedAction> savedActions;

void Install(int sig, void (*handler)(int), int flags) {
    SavedAction s{sig, {}};
    SetAction(sig, handler, flags, &s.action);
    savedActions.push_back(s);
}

void InstallHandlers() {
    savedActions.clear();
    for (int sig : kQuitSignals) Install(sig, OnQuitSignal, SA_RESTART);
    for (int sig : kCrashSignals) Install(sig, OnCrashSignal, SA_RESETHAND);
    Install(SIGWINCH, OnResize, SA_RESTART);
    Install(SIGTSTP, OnStop, SA_RESTART);
    Install(SIGCONT, OnContinue, SA_RESTART);
}

// The disposition the program had for `sig` before the console took it.
void RestoreOriginalHandler(int sig) {
    for (const auto& saved : savedActions)
        if (saved.sig == sig) ::sigaction(sig, &saved.action, nullptr);
}

void RestoreHandlers() {
    for (auto it = savedActions.rbegin(); it != savedActions.rend(); ++it) ::sigaction(it->sig, &it->action, nullptr);
    savedActions.clear();
}

std::terminate_handler previousTerminate = nullptr;

void OnTerminate() {
    RestoreNow();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void OnExit() { RestoreNow(); }

void RegisterProcessHooks() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::atexit(OnExit);
    previousTerminate = std::set_terminate(OnTerminate);
}

// Blocks SIGTSTP while a frame is written, so that its handler never cuts a sequence.
class StopSignalsBlocked {
public:
    StopSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~StopSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

void SetTeardown(const std::string& teardown) {
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    std::size_t n = std::min(teardown.size(), sizeof shared.teardown);
    std::memcpy(shared.teardown, teardown.data(), n);
    shared.teardownLength = n;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

termios RawMode(termios t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

bool LocaleIsUtf8() {
    locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return false;
    const char* codeset = ::nl_langinfo_l(CODESET, loc);
    bool utf8 = codeset && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
    ::freelocale(loc);
    return utf8;
}

// The Linux console's live shift state (TIOCL_GETSHIFTSTATE), where the terminal is one.
bool ConsoleShiftState(int fd, std::uint8_t& shift) {
#ifdef __linux__
    char c = 6;
    if (::ioctl(fd, TIOCLINUX, &c) != 0) return false;
    auto bits = static_cast<unsigned char>(c);
    shift = 0;
    if (bits & 0x10) shift |= SHIFT_LEFT;
    if (bits & 0x20) shift |= SHIFT_RIGHT;
    if ((bits & 0x01) && !(shift & SHIFT_EITHER)) shift |= SHIFT_LEFT;
    if (bits & (0x04 | 0x40 | 0x80)) shift |= SHIFT_CTRL;
    if (bits & 0x08) shift |= SHIFT_ALT;
    return true;
#else
    (void)fd;
    (void)shift;
    return false;
#endif
}

std::string ResizeRequest(int rows, int columns) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

int MillisecondsUntil(std::chrono::steady_clock::time_point when) {
    auto left = when - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

TerminalConsole::TerminalConsole() { Resize(80, 25); }

TerminalConsole::~TerminalConsole() { Close(); }

bool TerminalConsole::QuitRequested() const { return shared.quit != 0 || hungUp_; }

int TerminalConsole::QuitSignal() const {
    if (shared.quit != 0) return shared.quitSignal;
    return hungUp_ ? SIGHUP : 0;
}

void TerminalConsole::HoldQuitSignals() { shared.quitHeld = 1; }

bool TerminalConsole::TakeResized() {
    if (open_) ProcessSignals();
    bool r = resized_;
    resized_ = false;
    return r;
}

bool TerminalConsole::Open(const TerminalOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (open_) return true;
    if (shared.fd >= 0) return fail("the terminal is already in use");

    int fd = ::open(options.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open " + options.device + ": " + std::strerror(errno));
    termios saved{};
    if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return fail(options.device + " is not a terminal");
    }
    const char* termEnv = std::getenv("TERM");
    std::string term = termEnv ? termEnv : "";
    TerminfoFacts facts = term.empty() || term == "dumb" ? TerminfoFacts{} : LoadTerminfo(term, fd);
    if (!facts.cursorAddressing) {
        ::close(fd);
        return fail("the terminal (TERM=" + term + ") cannot place the cursor");
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    }

    fd_ = fd;
    ownsFd_ = true;
    linuxConsole_ = IsLinuxConsole(term);
    utf8_ = LocaleIsUtf8();
    kittyFlags_ = -1;
    synchronizedOutput_ = false;
    probeColumn_ = -1;
    hungUp_ = false;
    resized_ = false;
    suspended_ = false;
    quitSeen_ = false;

    shared.fd = fd;
    shared.saved = saved;
    shared.wakeRead = wake[0];
    shared.wakeWrite = wake[1];
    shared.quit = 0;
    shared.quitSignal = 0;
    shared.quitHeld = 0;
    shared.resized = 0;
    shared.continued = 0;
    shared.stopped = 0;
    RegisterProcessHooks();
    InstallHandlers();

    const bool xtermLike = !linuxConsole_;
    const bool decGraphics = !utf8_ && !facts.graphicsChars.empty() && !facts.enterGraphics.empty();
    std::string enterScreen = facts.enterAltScreen.empty() ? "\x1b[H\x1b[2J" : facts.enterAltScreen;
    std::string leaveScreen = facts.exitAltScreen.empty() ? "\x1b[0m\x1b[H\x1b[2J" : facts.exitAltScreen;
    std::string cursorReset = linuxConsole_ ? "\x1b[?0c" : !facts.cursorReset.empty() ? facts.cursorReset : "\x1b[0 q";
    auto teardown = [&](bool kitty) {
        std::string t = "\x18";  // cancels a sequence a crash may have cut
        if (xtermLike) {
            t += "\x1b[?2026l";
            if (kitty) t += "\x1b[<u";
            else t += "\x1b[>4m";
            t += "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?2004l\x1b[?1004l";
        }
        t += cursorReset;
        t += "\x1b[?25h\x1b[?7h\x1b[0m";
        if (decGraphics) t += facts.exitGraphics;
        if (xtermLike) t += "\x1b[?1036r";
        // The alternate screen is left empty: tmux, once the pane has grown, otherwise
        // brings the shell's lines back shifted down and joined.
        if (!facts.exitAltScreen.empty()) t += "\x1b[H\x1b[2J";
        t += leaveScreen;
        return t;
    };
    teardown_ = teardown(false);
    SetTeardown(teardown_);

    termios raw = RawMode(saved);
    shared.active = 1;
    ::tcsetattr(fd, TCSADRAIN, &raw);
    open_ = true;

    // The screen, then the questions (closed by DA1, which every terminal answers).
    std::string screen = enterScreen;
    if (xtermLike) screen += "\x1b[?1036s\x1b[?1036h";  // Alt as an ESC prefix in xterm
    screen += "\x1b[?25l\x1b[?7l";
    if (decGraphics) screen += facts.enableGraphics;
    Write(screen);
    DecoderOptions decoder;
    decoder.utf8 = utf8_;
    decoder.linuxConsole = linuxConsole_;
    input_.SetDecoderOptions(decoder);
    std::string queries;
    if (xtermLike) queries += "\x1b[?u\x1b[?2026$p";
    if (utf8_ && xtermLike) {
        queries += "\x1b[H\xe2\x94\x80\x1b[6n";  // is a line character one cell wide?
        input_.Decoder().ExpectCursorReport();
    }
    queries += "\x1b[c";
    queryTimeout_ = options.queryTimeout;
    kittyReply_ = -1;
    Query(queries);
    // Replies come in order: once DA1 is in (or given up on), no cursor report follows,
    // and CSI 1;5R is Ctrl+F3 again.
    input_.Decoder().ForgetCursorReports();

    std::string keyboard;
    if (kittyReply_ >= 0) {
        // Release events, modifier keys alone, base-layout keys and the text of each key.
        keyboardPush_ = "\x1b[>31u";
        kittyReply_ = -1;
        Query(keyboardPush_ + "\x1b[?u\x1b[c");
        kittyFlags_ = kittyReply_ >= 0 ? kittyReply_ : 31;
        teardown_ = teardown(true);
        SetTeardown(teardown_);
    } else {
        keyboardPush_.clear();
        if (xtermLike) keyboard = "\x1b[>4;2m";
    }
    decoder.trackModifiers = kittyFlags_ >= 0 && (kittyFlags_ & 10) == 10;
    input_.SetDecoderOptions(decoder);

    mouseEnabled_ = xtermLike;
    std::string modes = keyboard;
    if (mouseEnabled_) modes += "\x1b[?1002h\x1b[?1003h\x1b[?1006h";
    if (xtermLike) modes += "\x1b[?2004h\x1b[?1004h";
    Write(modes);
    setupScreen_ = screen;
    setupModes_ = modes;

    TerminalTraits traits;
    traits.term = term;
    traits.utf8 = utf8_;
    traits.wideLines = probeColumn_ >= 2;
    const char* noColor = std::getenv("NO_COLOR");
    traits.noColor = noColor != nullptr && *noColor != '\0';
    traits.synchronizedOutput = synchronizedOutput_;
    TerminalFeatures features = FeaturesFor(facts, traits);
    monochrome_ = features.monochrome;
    renderer_.SetFeatures(features.renderer);

    UpdateSize();
    resized_ = false;
    start_ = Clock::now();
    ticksTaken_ = 0;
    return true;
}

void TerminalConsole::Close() {
    if (!open_) return;
    if (shared.active && originalRows_ > 0 && (Height() != originalRows_ || Width() != originalColumns_))
        Write(ResizeRequest(originalRows_, originalColumns_));  // the size the terminal had
    originalRows_ = originalColumns_ = 0;
    if (shared.active) {
        WriteAll(fd_, teardown_.data(), teardown_.size());
        ::tcsetattr(fd_, TCSADRAIN, &shared.saved);
        shared.active = 0;
    }
    RestoreHandlers();
    shared.fd = -1;
    ::close(shared.wakeRead);
    ::close(shared.wakeWrite);
    shared.wakeRead = shared.wakeWrite = -1;
    if (ownsFd_) ::close(fd_);
    fd_ = -1;
    open_ = false;
    suspended_ = false;
}

// Asks the terminal to take a number of rows (xterm and VTE do; most others, tmux and
// screen cannot): the size that follows, or stays, comes through SIGWINCH as any resize.
void TerminalConsole::SetLineMode(int rows) {
    if (!open_ || suspended_ || !shared.active || hungUp_ || linuxConsole_ || rows <= 0 || rows == Height()) return;
    // 25 lines is the terminal's own size until a line mode changed it: a terminal of any
    // other size is not shrunk or grown for it.
    if (rows == 25 && originalRows_ == 0) return;
    if (originalRows_ == 0) {
        originalRows_ = Height();
        originalColumns_ = Width();
    }
    Write(ResizeRequest(rows, Width()));
    // A terminal that obeys answers within moments; one that cannot says nothing.
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    while (Height() != rows && !hungUp_) {
        int ms = MillisecondsUntil(deadline);
        if (ms == 0) break;
        Pump(ms);
    }
}

void TerminalConsole::Write(const std::string& bytes) {
    if (bytes.empty() || fd_ < 0 || hungUp_) return;
    StopSignalsBlocked blocked;
    WriteAll(fd_, bytes.data(), bytes.size());
}

// Takes the terminal again after a stop or a child process: raw mode, the modes, and the
// whole screen at the next Present.
void TerminalConsole::Enter(bool pushKeyboard) {
    termios raw = RawMode(shared.saved);
    shared.active = 1;
    ::tcsetattr(fd_, TCSADRAIN, &raw);
    Write(setupScreen_ + (pushKeyboard ? keyboardPush_ : std::string()) + setupModes_);
    input_.ForgetHeldKeys();
    renderer_.Invalidate();
    UpdateSize();
}

void TerminalConsole::UpdateSize() {
    winsize ws{};
    int width = 80, height = 25;
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        width = ws.ws_col;
        height = ws.ws_row;
    }
    if (width != Width() || height != Height()) {
        Resize(width, height);
        resized_ = true;
    }
    input_.SetScreenSize(Width(), Height());
}

bool TerminalConsole::ProcessSignals() {
    bool look = false;
    if (shared.continued && !suspended_) {
        // Taken again only in the foreground; fg sends another SIGCONT.
        if (::tcgetpgrp(fd_) == ::getpgrp()) {
            shared.continued = 0;
            bool tornDown = shared.stopped;
            shared.stopped = 0;
            Enter(tornDown && !keyboardPush_.empty());
            look = true;
        }
    }
    if (shared.resized) {
        shared.resized = 0;
        UpdateSize();
        look = true;
    }
    if (shared.quit && !quitSeen_) {
        quitSeen_ = true;
        look = true;
    }
    return look;
}

namespace {
constexpr std::size_t kReadSize = 4096;
}

ssize_t TerminalConsole::ReadTerminal() {
    std::uint8_t buffer[kReadSize];
    std::uint8_t shift = 0;
    if (linuxConsole_ && ConsoleShiftState(fd_, shift)) input_.Decoder().SetLegacyModifiers(shift);
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        input_.Feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), Clock::now());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        hungUp_ = true;  // the terminal went away
    }
    for (const InputEvent& r : input_.TakeReplies()) {
        switch (r.type) {
            case InputEventType::KittyFlags: kittyReply_ = r.value; break;
            case InputEventType::ModeReport:
                if (r.value == 2026) synchronizedOutput_ = r.value2 == 1 || r.value2 == 2;
                break;
            case InputEventType::CursorPosition: probeColumn_ = r.column; break;
            case InputEventType::DeviceAttributes: sawDeviceAttributes_ = true; break;
            default: break;
        }
    }
    return n;
}

bool TerminalConsole::Pump(int timeoutMs) {
    bool look = ProcessSignals();
    int wait = look ? 0 : timeoutMs;
    for (int round = 0; round < 64; ++round) {
        pollfd fds[2] = {{hungUp_ || suspended_ ? -1 : fd_, POLLIN, 0}, {shared.wakeRead, POLLIN, 0}};
        int r = ::poll(fds, 2, wait);
        if (r < 0) {
            if (errno != EINTR) break;
            look |= ProcessSignals();
            wait = 0;
            continue;
        }
        if (r == 0) break;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(shared.wakeRead, drain, sizeof drain) > 0) {
            }
        }
        // One read takes all the terminal has sent unless it fills the buffer; only then is
        // there a second look, so a pass costs one poll.
        bool more = false;
        if (fds[0].revents & POLLIN) {
            more = ReadTerminal() == static_cast<ssize_t>(kReadSize);
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            hungUp_ = true;
        }
        if (hungUp_) look = true;
        look |= ProcessSignals();
        if (!more) break;
        wait = 0;
    }
    input_.CheckTimeout(Clock::now());
    return look;
}

bool TerminalConsole::Query(const std::string& queries) {
    sawDeviceAttributes_ = false;
    Write(queries);
    auto deadline = Clock::now() + queryTimeout_;
    while (!sawDeviceAttributes_ && !hungUp_) {
        int ms = MillisecondsUntil(deadline);
        if (ms == 0) return false;
        Pump(ms);
    }
    return sawDeviceAttributes_;
}

void TerminalConsole::Suspend() {
    if (!open_ || suspended_) return;
    if (shared.active) {
        WriteAll(fd_, teardown_.data(), teardown_.size());
        ::tcsetattr(fd_, TCSADRAIN, &shared.saved);
        shared.active = 0;
    }
    // The keyboard signals belong to the child now: their dispositions go back to what the
    // program had, so a child started from here inherits those (whoever runs it ignores
    // them meanwhile, as system() does), never an ignored SIGINT of ours.
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) RestoreOriginalHandler(sig);
    suspended_ = true;
}

void TerminalConsole::Resume() {
    if (!open_ || !suspended_) return;
    SetAction(SIGINT, OnQuitSignal, SA_RESTART);
    SetAction(SIGQUIT, OnQuitSignal, SA_RESTART);
    SetAction(SIGTSTP, OnStop, SA_RESTART);
    suspended_ = false;
    shared.continued = 0;
    shared.stopped = 0;
    Enter(true);
}

// --- Screen -------------------------------------------------------------------------------

void TerminalConsole::Present() {
    // A resize or a continue that came since is taken at the next look at the input, so the
    // program repaints before anything of the new size is sent.
    if (!open_ || suspended_ || !shared.active || hungUp_) return;
    frame_.clear();
    renderer_.Render(Cells(), Width(), Height(),
                     CursorFromShape(CursorColumn(), CursorRow(), CursorShape(), Width(), Height()), frame_);
    Write(frame_);
}

void TerminalConsole::Beep() {
    if (open_ && !suspended_ && shared.active) Write("\a");
}

// --- Keyboard -----------------------------------------------------------------------------

// The keyboard and mouse calls that every pass of the message loop makes read what the
// pass's TakeElapsedTicks (or the wait before it) took in; they poll nothing themselves.
bool TerminalConsole::KeyWaiting() { return input_.KeyWaiting(); }

KeyEvent TerminalConsole::ReadKey() { return input_.ReadKey(); }

std::uint8_t TerminalConsole::ShiftState() { return input_.ShiftState(); }

bool TerminalConsole::LastKeyReleased() {
    if (open_) Pump(0);
    return input_.LastKeyReleased();
}

void TerminalConsole::FlushTypeAhead() {
    if (open_) Pump(0);
    input_.FlushTypeAhead();
}

void TerminalConsole::FlushKeyRepeats() { input_.FlushKeyRepeats(); }

// --- Mouse --------------------------------------------------------------------------------

bool TerminalConsole::MousePresent() { return mouseEnabled_ || input_.MouseSeen(); }

int TerminalConsole::MouseButtons() { return input_.MouseButtons(); }

void TerminalConsole::MousePosition(int& column, int& row) { input_.MousePosition(column, row); }

int TerminalConsole::LeftReleases() { return input_.LeftReleases(); }

void TerminalConsole::SetMousePosition(int column, int row) { input_.SetMousePosition(column, row); }

void TerminalConsole::SetMouseTravel(int left, int right, int top, int bottom) {
    input_.SetMouseTravel(left, right, top, bottom);
}

// --- Time ---------------------------------------------------------------------------------

int TerminalConsole::TakeElapsedTicks() {
    if (!open_) return 0;
    // The first call of every pass: the pass's one look at the terminal, unless the wait
    // before it has just read it.
    if (!freshInput_) Pump(0);
    freshInput_ = false;
    std::int64_t ticks = std::chrono::duration_cast<Ticks>(Clock::now() - start_).count();
    std::int64_t elapsed = ticks - ticksTaken_;
    ticksTaken_ = ticks;
    return elapsed > INT_MAX ? INT_MAX : static_cast<int>(elapsed);
}

void TerminalConsole::Wait(Ticks timeout) {
    if (!open_) return;
    const bool forever = timeout == Ticks::max();
    const Ticks limit = std::min(timeout, Ticks(182 * 3600 * 24 / 10));  // a day at most
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    input_.PrepareWait();
    // Input already taken in, or no wait asked for: the next pass looks at the terminal.
    // A terminal that went away has nothing more to wait for.
    if (hungUp_ || ProcessSignals()) return;
    if (input_.InputWaiting() || timeout <= Ticks::zero()) return;
    for (;;) {
        Clock::time_point until = deadline;
        if (auto d = input_.Deadline()) until = std::min(until, *d);
        int ms = forever && !input_.Deadline() ? -1 : MillisecondsUntil(until);
        if (!forever && Clock::now() >= deadline) return;
        const bool look = Pump(ms);
        freshInput_ = true;
        if (look) return;
        if (input_.InputWaiting()) return;
        if (suspended_ && !forever && Clock::now() >= deadline) return;
    }
}

}  // namespace platform
