// Any pending-boot record: taken whole or not at all, and what is taken encodes back to the
// same bytes.
#include <cstdint>
#include <cstdlib>

#include "boot/boot_mark.h"
#include "boot/fixed_text.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto pending = DecodePendingBoot(bytes)) {
        const std::string again = EncodePendingBoot(*pending);
        auto back = DecodePendingBoot(stored::AsBytes(again));
        Check(back && EncodePendingBoot(*back) == again);
    }
    return 0;
}
