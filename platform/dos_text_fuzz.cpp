// The DOS text-mode reader: the stream, its lines and the whole-text decoder must agree,
// and nothing after a Ctrl+Z is ever read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text = platform::DecodeText(bytes);
    if (text.size() > size || text.find('\x1A') != std::string::npos) std::abort();
    if (platform::DecodeText(platform::EncodeText(text)).size() < text.size()) std::abort();

    platform::PutFuzzFile("text.txt", data, size);
    auto whole = platform::ReadFile("C:\\TEXT.TXT", platform::FileType::Text);
    if (!whole || *whole != text) std::abort();

    auto file = platform::DosFile::Open("c:\\text.txt", platform::FileMode::Read, platform::FileType::Text);
    if (!file) std::abort();
    std::string joined, line;
    std::size_t limit = size % 7 + 1;
    while (file->ReadLine(line, limit)) {
        if (line.size() > limit) std::abort();
        joined += line;
    }
    if (joined != text) std::abort();
    return 0;
}
