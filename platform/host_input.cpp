/*
 * Reads a named file, or standard input for "-", whole into a string through one shared loop, and
 * gives nothing when opening or reading fails.
 */
#include "platform/host_input.h"

#include <cstdio>
#include <memory>

namespace platform {

namespace {

std::optional<std::string> ReadAll(std::FILE* stream) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
        bytes.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    // A short fread ends the loop at the end of the data and on an error alike; ferror tells them
    // apart.
    if (std::ferror(stream)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> ReadHostInput(std::string_view hostPath) {
    if (hostPath == "-") return ReadAll(stdin);
    const std::string path(hostPath);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::nullopt;
    // A folder opens on Linux; reading it fails, which ReadAll reports.
    return ReadAll(file.get());
}

}  // namespace platform
