/*
 * Runs TerminalConsole as a real program on a pseudo-terminal and checks the bytes it writes, the
 * terminal modes it leaves and the status it ends with. PtyProgram forks the program and plays the
 * terminal from the master side: reading the output is also what answers the console's queries, so
 * WaitFor(), WaitForState() and Wait() drive the start-up handshake while they wait. The test body
 * judges from outside, while the lambda judges from inside and reports through its exit status,
 * where 90 stands for a failed start. Modes and output are compared by ExpectRestored() after
 * Wait(), when the last bytes have been collected.
 */
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Compares the four flag words and VMIN/VTIME, the settings that raw mode changes. The other
// control characters and the line speeds are left out of the comparison.
bool SameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A program on a terminal of its own: `body` runs in a child process whose controlling
// terminal is a fresh pty, in the foreground process group (a session leader between it
// and the test keeps the group from being orphaned, so SIGTSTP really stops it). The test
// plays the terminal: it reads the output and answers the console's queries.
class PtyProgram {
public:
    // Forks twice: the leader opens a new session and takes the slave as its controlling terminal,
    // and the program runs as the leader's child in a process group of its own. When openpty or
    // pipe fails, leader_ stays -1 and the destructor has no process to end.
    explicit PtyProgram(std::function<int()> body, bool kittyTerminal = false, const char* term = "xterm-256color",
                        const char* locale = "C.UTF-8")
        : kitty_(kittyTerminal) {
        // The tests count on this size: 80 by 25 is what the console must report first, and the 80
        // comes back in its requests for rows.
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
            ADD_FAILURE() << "openpty";
            return;
        }
        ::tcgetattr(slave_, &initial_);
        // The program is the test's grandchild, so its pid is known to the leader and not here;
        // the pipe brings it over for kill() and /proc.
        int pidPipe[2];
        if (::pipe(pidPipe) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        leader_ = ::fork();
        if (leader_ == 0) {
            ::close(master_);
            ::close(pidPipe[0]);
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            // The new group is still in the background when it calls tcsetpgrp, which would raise
            // SIGTTOU and stop it; the signal is therefore ignored for that one call and set to
            // its default again before the body runs.
            pid_t program = ::fork();
            if (program == 0) {
                ::setpgid(0, 0);
                ::signal(SIGTTOU, SIG_IGN);
                ::tcsetpgrp(slave_, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                // The crash tests end the program with SIGSEGV and SIGABRT; a core limit of zero
                // keeps them from leaving core files.
                rlimit noCore{0, 0};
                ::setrlimit(RLIMIT_CORE, &noCore);
                ::setenv("TERM", term, 1);
                ::setenv("LC_ALL", locale, 1);
                // Written after the foreground group and the environment are in place, so a test
                // that holds the pid can signal a program that already owns its terminal.
                pid_t self = ::getpid();
                ssize_t ignored = ::write(pidPipe[1], &self, sizeof self);
                (void)ignored;
                ::close(pidPipe[1]);
                ::close(slave_);
                // std::exit runs the atexit handlers; _exit would skip them.
                std::exit(body());
            }
            ::close(pidPipe[1]);
            // The leader waits without WUNTRACED, so a program stopped by SIGTSTP does not end the
            // wait. A death by signal becomes an ordinary status: SIGABRT, 6, gives 134.
            int status = 0;
            while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::close(pidPipe[1]);
        // Blocks until the program has written its pid. The write end was closed here first, so a
        // program that dies early gives a short read instead of a hang.
        if (::read(pidPipe[0], &program_, sizeof program_) != sizeof program_) ADD_FAILURE() << "no program pid";
        ::close(pidPipe[0]);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }

    // Ends a program that the test did not wait for, for example after a failed ASSERT. Killing
    // the program lets the leader's waitpid return, and the leader is then reaped here.
    ~PtyProgram() {
        if (leader_ > 0 && !ended_) {
            ::kill(program_, SIGKILL);
            ::waitpid(leader_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }

    pid_t Pid() const { return program_; }
    const std::string& Output() const { return output_; }
    const termios& Initial() const { return initial_; }
    // Asks through the test's own slave descriptor, which stays open after the program has ended,
    // so the modes it left behind can still be read.
    termios Current() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    void Send(std::string_view bytes) {
        ssize_t ignored = ::write(master_, bytes.data(), bytes.size());
        (void)ignored;
    }
    // Bytes the user types while the console's start-up questions are still unanswered:
    // sent just before the first answer.
    void TypeBeforeAnswers(std::string bytes) { early_ = std::move(bytes); }
    // Setting the size on the master makes the kernel send SIGWINCH to the foreground group, as a
    // resized terminal window does.
    void Resize(int columns, int rows) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }

    // Reads until `marker` appears at or after `from`; false after the timeout.
    bool WaitFor(std::string_view marker, std::size_t from = 0, std::chrono::milliseconds timeout = 20s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        // Searches the collected output and not just the newest read, so a marker split over two
        // reads is found. The search comes before the clock, so text that is already there
        // succeeds whatever the time.
        while (output_.find(marker, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Read(20);
        }
        return true;
    }

    bool WaitForState(char state, std::chrono::milliseconds timeout = 20s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The state letter stands two places after the parenthesis that closes the command
            // name. The name may hold parentheses itself, hence the search from the right: in "12
            // (a) b) T 1" the last one leads to T.
            auto close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == state) return true;
            // Goes on reading, so a program with output to send is not held up by a full pty
            // before it reaches the state.
            Read(10);
        }
        return false;
    }

    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            // Polls with WNOHANG and reads in between: a blocking wait would leave the queries
            // unanswered and could hang on a program whose output fills the pty.
            pid_t r = ::waitpid(leader_, &status, WNOHANG);
            if (r == leader_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the program did not end";
                ::kill(program_, SIGKILL);
                ::waitpid(leader_, &status, 0);
                break;
            }
            Read(20);
        }
        ended_ = true;
        // The program's last bytes, the restoring ones among them, may still be in the pty after
        // its end; read until nothing is left.
        while (Read(0)) {
        }
        // The leader turns the program's death by signal into an exit status, so -1 means that the
        // leader itself was ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    bool Read(int timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        // Polling first keeps the wait within timeoutMs; with 0 it takes just what is already
        // there.
        if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return false;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<std::size_t>(n));
        Answer();
        return true;
    }

    // The terminal's answers, each query once, in order.
    void Answer() {
        struct Query {
            const char* ask;
            int kind;
        };
        // Device attributes, kitty flags asked, kitty flags pushed, and cursor position. The push
        // gets no reply; it changes what the next flags query is told.
        const Query queries[] = {{"\x1b[c", 0}, {"\x1b[?u", 1}, {"\x1b[>31u", 2}, {"\x1b[6n", 3}};
        for (;;) {
            std::size_t best = std::string::npos;
            int kind = -1;
            std::size_t length = 0;
            for (const auto& q : queries) {
                std::size_t at = output_.find(q.ask, scanned_);
                // Takes the earliest query after scanned_; npos is the largest value, so a query
                // that is absent loses the comparison. A query cut off at the end of a read is not
                // matched yet, and scanned_ stays before it until the rest arrives.
                if (at < best) best = at, kind = q.kind, length = std::strlen(q.ask);
            }
            if (best == std::string::npos) return;
            scanned_ = best + length;
            if (!early_.empty()) {
                Send(early_);
                early_.clear();
            }
            switch (kind) {
                case 0: Send("\x1b[?62;22c"); break;
                // A terminal without the protocol stays silent here, and the console learns of
                // that from the device-attributes answer arriving alone.
                case 1: if (kitty_) Send("\x1b[?" + std::to_string(kittyFlags_) + "u"); break;
                case 2: kittyFlags_ = 31; break;
                // Row 1, column 2: where the cursor stands after one character a single cell wide
                // printed at the left edge.
                case 3: Send("\x1b[1;2R"); break;
            }
        }
    }

    bool kitty_;
    int kittyFlags_ = 0;
    int master_ = -1;
    int slave_ = -1;
    pid_t leader_ = -1;
    pid_t program_ = -1;
    bool ended_ = false;
    termios initial_{};
    std::string output_;
    std::size_t scanned_ = 0;
    std::string early_;
};

constexpr const char* kSetupDone = "\x1b[?1004h";  // focus reports: the last mode entered
constexpr const char* kLeaveScreen = "\x1b[?1049l";

// The console is destroyed on return, before the status reaches std::exit, so a clean end here
// restores through the destructor and not through atexit.
int RunUntilQuit(int status) {
    TerminalConsole console;
    if (!console.Open()) return 90;
    while (!console.QuitRequested()) console.WaitForInput(Ticks::max());
    return status;
}

// Call it after Wait(): it looks at the last occurrence of each sequence, which is settled once
// the program has ended. A stop or a suspend leaves the screen earlier too, and those earlier
// exits are passed over.
void ExpectRestored(const PtyProgram& p) {
    EXPECT_TRUE(SameMode(p.Current(), p.Initial())) << "terminal modes not put back";
    const std::string& out = p.Output();
    std::size_t leave = out.rfind(kLeaveScreen);
    ASSERT_NE(leave, std::string::npos) << "the alternate screen was not left";
    EXPECT_EQ(out.find("\x1b[?", leave + 1), std::string::npos) << "modes entered after leaving";
    for (const char* mode : {"\x1b[?1006l", "\x1b[?1003l", "\x1b[?1002l", "\x1b[?2004l", "\x1b[?1004l", "\x1b[?25h",
                             "\x1b[?7h", "\x1b[>4m", "\x1b[0m"}) {
        // Each reset has to come before the final exit from the alternate screen. The messages
        // print mode + 1 to leave out the escape byte, which would otherwise act on the terminal
        // showing the test's result.
        std::size_t at = out.rfind(mode);
        EXPECT_NE(at, std::string::npos) << "not reset: " << mode + 1;
        EXPECT_LT(at, leave) << "reset after leaving the alternate screen: " << mode + 1;
    }
}

TEST(TerminalConsoleRestore, NormalEnd) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        // Character 0xC9 is the double-line corner ╔, expected below as its three UTF-8 bytes.
        console.WriteCell(0, 0, MakeCell(0xC9, 0x1F));
        console.Present();
        return 0;
    });
    EXPECT_EQ(p.Wait(), 0);
    EXPECT_NE(p.Output().find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(p.Output().find("\xe2\x95\x94"), std::string::npos) << "the frame was sent";
    ExpectRestored(p);
}

TEST(TerminalConsoleRestore, ExitWithTheConsoleStillOpen) {
    PtyProgram p([] {
        // Allocated and not deleted, so no destructor runs and the restoring is left to what
        // Open() registered for exit().
        static TerminalConsole* console = new TerminalConsole;
        if (!console->Open()) return 90;
        std::exit(3);
    });
    EXPECT_EQ(p.Wait(), 3);
    ExpectRestored(p);
}

TEST(TerminalConsoleRestore, QuitSignalsEndTheProgramCleanly) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyProgram p([] { return RunUntilQuit(7); });
        // Waits for the last start-up mode, so the signal meets a console that has taken the
        // terminal.
        ASSERT_TRUE(p.WaitFor(kSetupDone));
        ::kill(p.Pid(), sig);
        EXPECT_EQ(p.Wait(), 7);
        ExpectRestored(p);
    }
}

TEST(TerminalConsoleRestore, ARepeatedQuitSignalWaitsWhileTheProgramEnds) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        // A closing terminal often sends SIGHUP twice before the program has looked up.
        ::raise(SIGHUP);
        ::raise(SIGHUP);
        while (!console.QuitRequested()) console.WaitForInput(Ticks::max());
        console.HoldQuitSignals();
        // More of them while it writes what it keeps, however late.
        ::raise(SIGTERM);
        ::raise(SIGINT);
        // The first signal is the one remembered: SIGTERM and SIGINT came later and must not
        // replace SIGHUP. Had one of them ended the program, the status would be 128 plus its
        // number instead.
        return console.QuitSignal() == SIGHUP ? 40 : 41;
    });
    EXPECT_EQ(p.Wait(), 40);
    ExpectRestored(p);
}

TEST(TerminalConsoleRestore, CrashPutsTheTerminalBackThenTheSignalEndsIt) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyProgram p([sig] {
            TerminalConsole console;
            if (!console.Open()) return 90;
            console.Present();
            ::raise(sig);
            return 0;
        });
        // A status of 128 + sig shows that the signal still killed the program after the
        // restoring; a handler that swallowed it would let the body return 0.
        EXPECT_EQ(p.Wait(), 128 + sig);
        ExpectRestored(p);
    }
}

TEST(TerminalConsoleRestore, StopAndContinue) {
    PtyProgram p([] { return RunUntilQuit(7); });
    ASSERT_TRUE(p.WaitFor(kSetupDone));
    // The output lengths taken before each signal make the searches skip the sequences that Open()
    // already wrote, which would match at once.
    std::size_t before = p.Output().size();
    ::kill(p.Pid(), SIGTSTP);
    ASSERT_TRUE(p.WaitForState('T')) << "not stopped";
    ASSERT_TRUE(p.WaitFor(kLeaveScreen, before));
    // The program is stopped at this point, so the modes read are the ones the shell would find.
    EXPECT_TRUE(SameMode(p.Current(), p.Initial())) << "stopped with the terminal still raw";
    std::size_t stopped = p.Output().size();
    ::kill(p.Pid(), SIGCONT);
    ASSERT_TRUE(p.WaitFor("\x1b[?1049h", stopped)) << "not taken again";
    ASSERT_TRUE(p.WaitFor(kSetupDone, stopped));
    EXPECT_FALSE(p.Current().c_lflag & ICANON) << "raw again";
    ::kill(p.Pid(), SIGTERM);
    EXPECT_EQ(p.Wait(), 7);
    ExpectRestored(p);
}

TEST(TerminalConsoleRestore, SuspendHandsTheTerminalBackUntilResume) {
    PtyProgram p([] {
        // The modes are noted through a descriptor of the program's own before Open(), to compare
        // with what Suspend() gives back.
        termios found{};
        int fd = ::open("/dev/tty", O_RDWR);
        ::tcgetattr(fd, &found);
        TerminalConsole console;
        if (!console.Open()) return 90;
        console.Suspend();
        // The second call must change nothing: a Suspend() that saved or switched modes again
        // would show in the comparison that follows.
        console.Suspend();
        termios t{};
        ::tcgetattr(fd, &t);
        if (!SameMode(t, found)) return 1;
        struct sigaction interrupt {};
        ::sigaction(SIGINT, nullptr, &interrupt);
        if (interrupt.sa_handler != SIG_DFL) return 3;  // what a child started now inherits
        console.Resume();
        ::tcgetattr(fd, &t);
        if (t.c_lflag & ICANON) return 2;
        console.Present();
        ::close(fd);
        return 0;
    });
    EXPECT_EQ(p.Wait(), 0);
    const std::string& out = p.Output();
    std::size_t left = out.find(kLeaveScreen);
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(out.find("\x1b[?1049h", left), std::string::npos) << "screen taken again on Resume";
    ExpectRestored(p);
}

TEST(TerminalConsole, KeysArriveRawWithTheirShiftStateAndCtrlCIsAKey) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        KeyEvent keys[3];
        for (auto& k : keys) {
            while (!console.KeyWaiting()) console.WaitForInput(Ticks::max());
            k = console.ReadKey();
        }
        // Each key has its own failure status, so the exit code names the one that went wrong.
        if (keys[0].code != KEY_ALT_F4 || keys[0].shiftState != SHIFT_ALT) return 1;
        if (keys[1].code != 3 || keys[1].shiftState != SHIFT_CTRL) return 2;
        if (keys[2].code != KEY_ESC) return 3;  // a lone ESC, after its short wait
        return 0;
    });
    ASSERT_TRUE(p.WaitFor(kSetupDone));
    // The modifier parameter is 1 plus the modifier bits: 3 is 1 + 2, Alt. The byte 3 would raise
    // SIGINT in the terminal's normal mode and has to arrive as a key here.
    p.Send("\x1b[1;3S\x03");
    p.Send("\x1b");
    EXPECT_EQ(p.Wait(), 0);
    ExpectRestored(p);
}

TEST(TerminalConsole, KeysTypedWhileTheStartUpQuestionsAreOpenAreKept) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        // ESC O is ambiguous: alone it is Alt+Shift+O, followed by P it is F1. KEY_ALT_O stands
        // twice because the small and the capital letter give the same code.
        const KeyCode expected[] = {KEY_ALT_F, KEY_F1, KEY_ESC, KEY_ALT_O, KEY_ALT_O, KEY_F1};
        for (int i = 0; i < 6; ++i) {
            while (!console.KeyWaiting()) console.WaitForInput(Ticks::max());
            if (console.ReadKey().code != expected[i]) return 1 + i;  // which key went wrong
        }
        return 0;
    });
    // Alt+F, F1; Esc at once followed by Alt+O; Alt+Shift+O at once followed by F1.
    p.TypeBeforeAnswers("\x1b" "f\x1bOP\x1b\x1bo\x1bO\x1bOP");
    ASSERT_TRUE(p.WaitFor(kSetupDone));
    EXPECT_EQ(p.Wait(), 0);
    ExpectRestored(p);
}

TEST(TerminalConsole, MouseReportsBecomeButtonsPositionAndReleases) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open() || !console.MousePresent()) return 90;
        while (console.MouseButtons() == 0) console.WaitForInput(Ticks::max());
        int column = 0, row = 0;
        console.MousePosition(column, row);
        if (column != 4 || row != 2) return 1;
        while (console.LeftReleases() == 0) console.WaitForInput(Ticks::max());
        return console.MouseButtons() == 0 ? 0 : 2;
    });
    ASSERT_TRUE(p.WaitFor(kSetupDone));
    // The reports count from 1, so 5;3 is column 4 and row 2 in the console's terms. The final M
    // is a press, the final m a release.
    p.Send("\x1b[<0;5;3M\x1b[<0;5;3m");
    EXPECT_EQ(p.Wait(), 0);
}

TEST(TerminalConsole, ResizeChangesTheScreenSize) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        if (console.Width() != 80 || console.Height() != 25) return 1;
        console.Beep();  // the first size is read: the test may resize now
        while (!console.TakeResized()) console.WaitForInput(Ticks::max());
        // The new size must be in force by the time TakeResized() has returned true.
        return console.Width() == 100 && console.Height() == 30 ? 0 : 2;
    });
    ASSERT_TRUE(p.WaitFor("\a"));
    p.Resize(100, 30);
    EXPECT_EQ(p.Wait(), 0);
}

TEST(TerminalConsole, WaitForInputReturnsWhenItsTimeHasPassed) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        console.WaitForInput(Ticks(2));
        // A zero wait has to return at once; one that blocked would run into the 20-second limit
        // of Wait().
        console.WaitForInput(Ticks::zero());
        return console.TakeElapsedTicks() >= 2 ? 0 : 1;
    });
    EXPECT_EQ(p.Wait(), 0);
}

TEST(TerminalConsole, KittyTerminalGetsTheProtocolAndRealModifierState) {
    PtyProgram p(
        [] {
            TerminalConsole console;
            if (!console.Open() || !console.KittyKeyboard()) return 90;
            std::uint8_t seen[2];
            for (auto& s : seen) {
                // As the message loop polls: the shift state once per pass, then idle.
                std::uint8_t state;
                // The first round waits for a state other than 0, the second for one other than
                // SHIFT_ALT. If the two events were merged, Alt would be up again before the first
                // look and the first round would not end.
                do {
                    console.WaitForInput(Ticks::max());
                    state = console.ShiftState();
                } while (state == (&s == &seen[0] ? 0 : SHIFT_ALT));
                s = state;
            }
            return seen[0] == SHIFT_ALT && seen[1] == 0 ? 0 : 1;
        },
        true);
    ASSERT_TRUE(p.WaitFor(kSetupDone));
    // 57443 is left Alt in the kitty protocol, 3 is again 1 + 2 for Alt, and the :3 marks a
    // release.
    p.Send("\x1b[57443;3u\x1b[57443;1:3u");  // left Alt pressed and released, in one read
    EXPECT_EQ(p.Wait(), 0);
    const std::string& out = p.Output();
    EXPECT_NE(out.find("\x1b[>31u"), std::string::npos);
    std::size_t pop = out.rfind("\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(pop, out.rfind(kLeaveScreen)) << "popped before leaving the alternate screen";
    EXPECT_EQ(out.find("\x1b[>4;2m"), std::string::npos) << "no modifyOtherKeys with kitty";
}

// Shared by the two tests below. The status tells whether a mouse was found: 10 with one, 0
// without, 90 when Open() failed.
int DrawFrameAndCursor() {
    TerminalConsole console;
    if (!console.Open()) return 90;
    console.WriteCell(0, 0, MakeCell(0xC9, 0x1F));
    console.WriteCell(1, 0, MakeCell(0x82, 0x1F));
    console.SetCursorPosition(1, 0);
    console.SetCursorShape(CURSOR_BLOCK);
    console.Present();
    return console.MousePresent() ? 10 : 0;
}

TEST(TerminalConsole, WithoutUtf8LinesComeFromTheDecGraphicsSet) {
    PtyProgram p(DrawFrameAndCursor, false, "xterm-256color", "C");
    EXPECT_EQ(p.Wait(), 10);
    // Attribute 0x1F is bright white on blue, 97 and 44. ESC ( 0 selects the line set, where l is
    // the upper left corner, and ESC ( B goes back to ASCII for the e.
    EXPECT_NE(p.Output().find("\x1b[0;1;97;44m\x1b(0l\x1b[0;97;44m\x1b(Be"), std::string::npos)
        << "╔ from the line set in bold, é as e";
    EXPECT_EQ(p.Output().find("\xe2\x95\x94"), std::string::npos) << "no UTF-8";
    ExpectRestored(p);
}

TEST(TerminalConsole, LinuxConsoleGetsItsOwnCursorAndNoMouseModes) {
    PtyProgram p(DrawFrameAndCursor, false, "linux");
    EXPECT_EQ(p.Wait(), 0) << "no mouse on the console";
    const std::string& out = p.Output();
    EXPECT_NE(out.find("\x1b[?6c"), std::string::npos) << "block cursor, console style";
    EXPECT_EQ(out.find(" q"), std::string::npos) << "never DECSCUSR on the console";
    EXPECT_EQ(out.find("\x1b[?1002h"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[?u"), std::string::npos) << "no kitty query";
    EXPECT_NE(out.rfind("\x1b[?0c"), std::string::npos) << "cursor put back";
    // Compares the modes alone; ExpectRestored() would also ask for the mouse resets, and the
    // mouse was not turned on here.
    EXPECT_TRUE(SameMode(p.Current(), p.Initial()));
}

TEST(TerminalConsole, OpenFailsClearlyWithoutATerminal) {
    // Runs in the test process itself, as neither device can be taken. The same object is tried
    // twice, so a failed Open() must leave it fit for another.
    TerminalConsole console;
    std::string error;
    TerminalOptions o;
    o.device = "/nonexistent/tty";
    EXPECT_FALSE(console.Open(o, &error));
    EXPECT_NE(error.find("/nonexistent/tty"), std::string::npos) << error;
    EXPECT_FALSE(console.IsOpen());
    // Can be opened but is no terminal, so this reaches a later check than the missing path does.
    o.device = "/dev/null";
    EXPECT_FALSE(console.Open(o, &error));
    EXPECT_NE(error.find("not a terminal"), std::string::npos) << error;
}

// A line mode asks the terminal for that many rows; the console follows the size the
// terminal then takes, and on leaving asks for the size it found.
TEST(TerminalConsole, ALineModeAsksForTheRowsAndTheEndAsksForTheOldSizeBack) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        console.SetLineMode(43);
        // A wrong height goes into the status: a screen still at 25 rows gives 35.
        return console.Height() == 43 ? 0 : 10 + console.Height() % 100;
    });
    // The pty does not obey the request by itself; the test reads it and resizes, as a terminal
    // would, while SetLineMode() is waiting.
    ASSERT_TRUE(p.WaitFor("\x1b[8;43;80t"));
    p.Resize(80, 43);
    EXPECT_EQ(p.Wait(), 0);
    const std::size_t asked = p.Output().find("\x1b[8;43;80t");
    const std::size_t back = p.Output().find("\x1b[8;25;80t", asked);
    EXPECT_NE(back, std::string::npos) << "the old size asked for again";
    EXPECT_LT(back, p.Output().rfind(kLeaveScreen));
    ExpectRestored(p);
}

// A terminal that cannot change its size keeps the rows it has.
TEST(TerminalConsole, ALineModeTheTerminalIgnoresLeavesTheSize) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        console.SetLineMode(50);
        return console.Height() == 25 ? 0 : 10;
    });
    // No resize follows, so SetLineMode() has to give up waiting by itself.
    EXPECT_EQ(p.Wait(), 0);
    EXPECT_EQ(p.Output().find("\x1b[8;25;80t"), std::string::npos) << "nothing to put back";
}

// The 25-line mode is the terminal's own size: a taller terminal is not shrunk for it, but a
// line mode asked for before is undone by it.
TEST(TerminalConsole, TwentyFiveLinesKeepTheTerminalsOwnSizeUnlessALineModeChangedIt) {
    PtyProgram p([] {
        TerminalConsole console;
        if (!console.Open()) return 90;
        console.SetLineMode(25);  // on a 30-row terminal: nothing
        console.SetLineMode(43);
        console.SetLineMode(25);
        return 0;
    });
    p.Resize(80, 30);
    ASSERT_TRUE(p.WaitFor("\x1b[8;43;80t"));
    p.Resize(80, 43);
    EXPECT_EQ(p.Wait(), 0);
    const std::string& out = p.Output();
    const std::size_t asked = out.find("\x1b[8;43;80t");
    // Searching from the start and from the 43-row request must find the same place, so no request
    // for 25 came earlier. Two failed searches would be equal too, which the next check rules out.
    EXPECT_EQ(out.find("\x1b[8;25;80t"), out.find("\x1b[8;25;80t", asked)) << "25 asked for only after 43";
    EXPECT_NE(out.find("\x1b[8;25;80t", asked), std::string::npos);
}

}  // namespace
}  // namespace platform
