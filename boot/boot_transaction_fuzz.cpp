// Any intent record, kept-pair record or written record: taken whole or not at all, and
// what is taken encodes back to a record that reads the same.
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
    // A written record that says a file was written says so of exactly those bytes.
    for (std::int16_t kind : {ENTRY_AUTOEXEC, ENTRY_CONFIG}) {
        if (!WrittenByLastChange(bytes, kind, file)) continue;
        BootPair pair;
        (kind == ENTRY_AUTOEXEC ? pair.autoexec : pair.config) = file;
        const std::string record = EncodeWrittenRecord(pair);
        Check(WrittenByLastChange(std::span<const std::uint8_t>(
                                      reinterpret_cast<const std::uint8_t*>(record.data()), record.size()),
                                  kind, file));
        Check(!WrittenByLastChange(bytes, kind, std::string("ECHO!\r\n")));
    }
    return 0;
}
