// Any intent record or kept-pair record: taken whole or not at all, and what is taken
// encodes back to a record that reads the same.
#include <cstdint>
#include <cstdlib>

#include "boot/boot_transaction.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto intent = DecodeBootIntent(bytes)) {
        const std::string again = EncodeBootIntent(*intent);
        auto back = DecodeBootIntent(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
        Check(back && back->before == intent->before && back->after == intent->after);
    }
    const std::optional<std::string> file = std::string("ECHO\r\n");
    for (const auto& config : {file, std::optional<std::string>()}) {
        if (auto kept = DecodeKeptPair(bytes, file, config)) {
            Check(kept->autoexec == file && kept->config == config);
            const std::string record = EncodeKeptRecord(*kept);
            Check(DecodeKeptPair(std::span<const std::uint8_t>(
                                     reinterpret_cast<const std::uint8_t*>(record.data()), record.size()),
                                 file, config) == kept);
        }
    }
    return 0;
}
