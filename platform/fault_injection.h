// A kill at a chosen step of the file writes, for tests that prove every write sequence
// survives a crash: with KOLVARAN_TEST_KILL_AT=N in the environment, the Nth step (a
// write, fsync, rename or delete through platform/) kills the process with SIGKILL before
// it happens. KOLVARAN_TEST_STEP_LOG=<host file> appends one line per step ("rename
// C:\\AUTOEXEC.BAT"), so a test can count the steps of an operation before killing at each.
// Without either variable a step costs one flag test.
#pragma once

#include <string_view>

namespace platform {

// Called by platform/ before each step that changes a file; kind is "write", "fsync",
// "rename" or "delete", what the host path involved.
void FileStep(std::string_view kind, std::string_view what);
// Reads the variables again (tests that set them in-process).
void ResetFileSteps();

}  // namespace platform
