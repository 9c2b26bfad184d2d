// Any recover.lst: every document it gives has a plain name in the home directory, and the
// list written back from what was taken reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/recovery.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<RecoveredDocument> list = ParseRecoveryList(text);
    std::string again;
    for (const RecoveredDocument& entry : list) {
        Check(!entry.recoveryFile.empty() && !entry.document.empty());
        Check(entry.recoveryFile.find_first_of("\\/:\t\n") == std::string::npos);
        Check(entry.recoveryFile != "." && entry.recoveryFile != "..");
        Check(entry.document.find('\n') == std::string::npos);
        again += entry.recoveryFile + '\t' + entry.document + '\n';
    }
    const std::vector<RecoveredDocument> back = ParseRecoveryList(again);
    Check(back.size() == list.size());
    for (std::size_t i = 0; i < list.size() && i < back.size(); ++i)
        Check(back[i].recoveryFile == list[i].recoveryFile && back[i].document == list[i].document);
    return 0;
}
