// Any files.kv: only files of the distribution folder reach the home directory, byte for
// byte; the boot files change only when every name was copied.
#include <cstdint>
#include <filesystem>
#include <string>

#include "install/installer_fuzz_support.h"

using platform::Check;
using namespace installer_fuzz;

namespace {

// The sizes are compared first so that a's positions are valid in b too. Bytes pass through
// unsigned char because std::tolower is undefined for negative values other than EOF.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string list(reinterpret_cast<const char*>(data), size);
    FreshDrive(list);
    // The answers are RETURN to begin, RETURN for drive C, RETURN for \KOLVARAN and y to confirm.
    // The home must not exist yet, or the installer would ask whether to use it, find no fifth
    // answer and cancel.
    Run run = Install("\n\n\ny\n");
    Check(run.status == 0 || run.status == 1);
    const std::filesystem::path& drive = platform::FuzzDrive();

    // Nothing but the distribution's files in the home directory, and nothing else changed.
    for (const auto& entry : std::filesystem::directory_iterator(drive / "KOLVARAN")) {
        std::string name = entry.path().filename().string();
        std::string bytes = ReadHost(entry.path());
        if (name == "desc.kv") {
            Check(bytes.empty());
            continue;
        }
        // install's own DOS side, which the start line calls at every boot.
        if (name == "KVBOOT.BAT") {
            // The batch is written after the copy loop has succeeded, so a run stopped by a bad
            // name must not leave one.
            Check(run.status == 0);
            continue;
        }
        bool known = SameNameIgnoringCase(name, "files.kv") && bytes == list;
        for (const auto& [distName, distBytes] : Distribution())
            known = known || (SameNameIgnoringCase(name, distName) && bytes == distBytes);
        Check(known);
    }
    for (const auto& entry : std::filesystem::directory_iterator(drive)) {
        std::string name = entry.path().filename().string();
        // The installer writes install.dat before AUTOEXEC.BAT and takes it back when that second
        // write fails.
        Check(name == "AUTOEXEC.BAT" || name == "secret.txt" || name == "DIST" || name == "KOLVARAN" ||
              (name == "install.dat" && run.status == 0));
    }
    Check(ReadHost(drive / "secret.txt") == "secret");
    Check(ReadHost(drive / "DIST" / "sub" / "deep.txt") == "deep");
    for (const auto& [name, bytes] : Distribution()) Check(ReadHost(drive / "DIST" / name) == bytes);

    if (run.status != 0) {
        CheckBootFilesUntouched(run);
        return 0;
    }
    Check(ReadHost(drive / "install.dat") == "C\\KOLVARAN");
    Check(ReadHost(drive / "AUTOEXEC.BAT") == START_AUTOEXEC + "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    // The restart program runs because AUTOEXEC.BAT was already there; a run that creates the file
    // ends without it.
    Check(run.started == std::vector<std::string>{"C:\\KOLVARAN\\reboot.exe"});
    // Every name of the list was copied.
    std::string text = platform::DecodeText(list);
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a newline gives npos, cut to the text's size; start then passes the
        // end and the loop stops.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        // Trimmed as CopyFiles does: " a.txt\r" has first 1 and last 5, so 5 characters remain.
        std::string name = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        // A pattern names no single file to look for.
        if (name.find_first_of("*?") == std::string::npos) Check(platform::FileExists("C:\\KOLVARAN\\" + name));
    }
    return 0;
}
