// Any settings file: it is taken whole or not at all, and what is taken is usable.
#include <cstdint>
#include <cstdlib>

#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FuzzDrive();
    ResetSettings();
    // Kept as bytes so that a refused file can be shown to have left every stored field as it was.
    const SettingsBytes start = EncodeSettings(settings);
    platform::PutFuzzFile("kolvaran/Kolvaran.cfg", data, size);
    Check(LoadSettings() == 1);
    // Taken before the direct decode below writes into the same record, so it still shows what
    // LoadSettings alone left there.
    SettingsBytes now = EncodeSettings(settings);
    bool taken = DecodeSettings(std::span<const std::uint8_t>(data, size), settings);
    if (!taken) {
        Check(now == start);
        return 0;
    }
    Check(settings.colorMode <= 2 && settings.tabWidth >= 1 && settings.tabWidth <= 32);
    Check(settings.screenLines == 25 || settings.screenLines == 43 || settings.screenLines == 50);
    Check(settings.leftMargin >= 0 && settings.rightMargin > settings.leftMargin);
    Check(FieldText(settings.homeDirectory).size() < 256 && FieldText(settings.printerPort).size() < 5);
    Check(EncodeSettings(settings) == now);
    Settings again;
    // A record that has been through one decode must pass a second unchanged, so the fallback
    // values themselves have to be acceptable to DecodeSettings.
    Check(DecodeSettings(now, again) && EncodeSettings(again) == now);
    return 0;
}
