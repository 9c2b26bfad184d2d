// What a printer device stands for on the host, in words for the user: the error of a
// printer that cannot be opened says where the output was to go.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace platform {

namespace {

bool ProgramOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest = path;
    while (true) {
        const std::size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty()) folder = ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

std::string DescribePrinter(std::string_view device) {
    std::string name;
    for (char c : device) name += dos_internal::AsciiUpper(c);
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (!IsPrinterDevice(name)) return name + " is no printer device (LPT1-LPT3, COM1-COM4)";
    const std::string variable = "KOLVARAN_" + name;
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value == '|') return name + " prints through \"" + std::string(value + 1) + "\" (" + variable + ")";
    if (value != nullptr && *value != '\0') return name + " prints to " + value + " (" + variable + ")";
    if (name.compare(0, 3, "LPT") == 0) {
        if (ProgramOnPath("lp")) return name + " prints through \"lp\" (" + variable + " is not set)";
        return name + ": " + variable + " is not set and lp is not on the PATH";
    }
    return name + ": " + variable + " is not set";
}

}  // namespace platform
