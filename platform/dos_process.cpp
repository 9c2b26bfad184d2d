// The command interpreter, programs run from a drive, and the machine restart.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace platform {

namespace {

// Runs other programs in the foreground and hands this process over to a restart command. The
// interpreter and single program files both go through SpawnAndWait, which forks, executes and
// waits; only the interpreter run is wrapped in the release and reclaim callbacks kept in
// terminalHandover. Callers get the child's exit code, 128 plus a signal number, or -1 when
// nothing started.
TerminalHandover terminalHandover;

void ReleaseTerminal() {
    if (terminalHandover.release) terminalHandover.release();
}

void ReclaimTerminal() {
    if (terminalHandover.reclaim) terminalHandover.reclaim();
}

// Runs a program with the given arguments in `folder` (none: where we are) and waits, with
// interrupts from the keyboard left to the child, as system() does. -1 if it did not start.
int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder) {
    int report[2];
    // Both ends close on a successful exec, so the parent reads end of file; a failed exec sends
    // its errno instead. That tells a failed start from a program that itself exits with 127.
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    struct sigaction ignore {}, oldInterrupt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        // Ignored signals stay ignored across exec, so the child must put the old handling back
        // first.
        sigaction(SIGINT, &oldInterrupt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
        signal(SIGPIPE, SIG_DFL);
        close(report[0]);
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            // Start where we are rather than not at all.
        }
        execv(program.c_str(), argv.data());
        int error = errno;
        ssize_t written = write(report[1], &error, sizeof error);
        (void)written;
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or print twice.
        _exit(127);
    }
    // While the parent held this end open, the read below would never see end of file.
    close(report[1]);
    int status = -1;
    if (child > 0) {
        int error = 0;
        ssize_t got;
        do got = read(report[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
        int waitStatus = 0;
        while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
        }
        // An exit code of 3 gives 3 and a death by SIGKILL (9) gives 137; a reported errno leaves
        // -1.
        if (got <= 0) status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    }
    close(report[0]);
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return status;
}

}  // namespace

std::string CommandInterpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so the next name is tried.
        if (value != nullptr && *value != '\0') return value;
    }
    return "/bin/sh";
}

void SetTerminalHandover(TerminalHandover handover) { terminalHandover = std::move(handover); }

int RunCommandInterpreter() {
    std::string interpreter = CommandInterpreter();
    std::string folder = dos_internal::CurrentHostFolder();
    ReleaseTerminal();
    int status = SpawnAndWait(interpreter, {interpreter}, folder);
    ReclaimTerminal();
    return status;
}

int RunProgramFile(std::string_view dosPath) {
    auto resolved = ResolvePath(dosPath);
    // A disk image's files run only in a DOS booted from it.
    if (!resolved || !resolved->exists || !DriveRunsPrograms(resolved->drive)) return -1;
    struct stat info {};
    if (stat(resolved->hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    // Buffered output must go out before the program writes its own.
    std::fflush(nullptr);
    return SpawnAndWait(resolved->hostPath, {resolved->hostPath}, dos_internal::CurrentHostFolder());
}

void RestartMachine() {
    ReleaseTerminal();
    std::fflush(nullptr);
    const char* command = std::getenv("KOLVARAN_RESTART");
    if (command != nullptr && *command != '\0') {
        signal(SIGPIPE, SIG_DFL);
        // Returns only if the shell could not be started; the message and exit code 3 then follow.
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    }
    std::fputs("Kolvaran: restart the machine to use the new boot files.\n", stderr);
    std::exit(3);
}

std::string ClearScreenSequence() { return isatty(STDOUT_FILENO) ? "\x1b[H\x1b[2J" : ""; }

}  // namespace platform
