// Input a host command is given by the shell: a host file named on its command line, or
// its standard input. Nothing else above platform/ takes a host path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of the host file, or of standard input for "-"; nothing when it cannot be read
// whole (missing, a folder, a read error).
std::optional<std::string> ReadHostInput(std::string_view hostPath);

}  // namespace platform
