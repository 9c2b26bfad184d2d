#include "platform/program_path.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace platform {
namespace {

std::string& StoredFirstArgument() {
    static std::string path;
    return path;
}

std::string DirectoryPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The path with links and dot folders resolved, or as it is when it cannot be.
std::string Resolved(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

// The executable's own path as the host reports it; empty when it does not.
std::string HostExecutablePath() {
#if defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
    std::string raw(buffer.data());
#else
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (n <= 0) return {};
    std::string raw(buffer.data(), static_cast<std::size_t>(n));
#endif
    return Resolved(raw);
}

}  // namespace

void SetProgramPath(const char* firstArgument) {
    StoredFirstArgument() = firstArgument != nullptr ? firstArgument : "";
}

std::string ProgramDirectory() {
    std::string path = HostExecutablePath();
    if (path.empty()) {
        path = StoredFirstArgument();
        // A bare name was found on the PATH; without the host's answer the current
        // directory is the best guess left.
        if (path.find('/') == std::string::npos) return ".";
        path = Resolved(path);
    }
    return DirectoryPart(path);
}

}  // namespace platform
