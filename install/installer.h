// install: the question-and-answer installer that puts Kolvaran onto a DOS drive.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

struct InstallerStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Runs a program file of a drive and waits (reboot.exe at the end): its exit status, or
    // -1 when it could not be started. Empty: the platform's RunProgramFile.
    std::function<int(const std::string& dosPath)> runProgram;
};

// The whole installation from the current DOS directory (the distribution files); returns
// the exit status: 0 when installed, 1 when it ended early or something was not written.
int RunInstaller(InstallerStreams io);
