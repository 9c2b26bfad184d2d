// What a printer device stands for on the host, in words for the user: the error of a
// printer that cannot be opened says where the output was to go.
#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace platform {

std::string DescribePrinter(std::string_view device) {
    const std::string name = dos_internal::DeviceName(device);
    if (!IsPrinterDevice(name)) return name + " is no printer device (LPT1-LPT3, COM1-COM4)";
    const std::string variable = "KOLVARAN_" + name;
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value == '|') return name + " prints through \"" + std::string(value + 1) + "\" (" + variable + ")";
    if (value != nullptr && *value != '\0') return name + " prints to " + value + " (" + variable + ")";
    if (name.compare(0, 3, "LPT") == 0) {
        if (dos_internal::OnPath("lp")) return name + " prints through \"lp\" (" + variable + " is not set)";
        return name + ": " + variable + " is not set and lp is not on the PATH";
    }
    return name + ": " + variable + " is not set";
}

}  // namespace platform
