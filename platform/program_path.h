// Where the running program lies: the help file is looked for beside it.
#pragma once

#include <string>

namespace platform {

// Keeps the program's first argument, the fallback when the host cannot say where the
// executable is. The entry calls it once with argv[0].
void SetProgramPath(const char* firstArgument);

// The directory of the running executable, without a final separator ("." when it cannot
// be found out). Symbolic links are resolved, so a link to kv on the PATH still finds the
// help file beside the real program.
std::string ProgramDirectory();

}  // namespace platform
