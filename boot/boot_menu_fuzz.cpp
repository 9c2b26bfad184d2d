// Any entry texts: a boot menu made of them splits back into exactly those texts (each
// ending with a line end), and any menu pair splits without reading past its text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "boot/boot_menu.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

namespace {

std::string Ended(std::string text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the dialect, the default and the time-out; NULs part the texts.
    const std::uint8_t options = data[0];
    std::vector<std::string> parts(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 8) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    std::string error;
    if (parts.size() >= 2) SplitBootMenu(MenuPair{parts[0], parts[1]}, error);

    std::vector<MenuChoice> choices;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        choices.push_back({"Choice " + std::to_string(i), parts[i], parts[i + 1], ""});
    MenuOptions menu;
    menu.dialect = (options & 1) != 0 ? MenuDialect::FreeDos : MenuDialect::MsDos;
    menu.defaultChoice = choices.empty() ? 0 : ((options >> 1) & 3) % choices.size();
    if ((options & 8) != 0) menu.timeoutSeconds = options >> 4;
    auto pair = BuildBootMenu(choices, menu, error);
    if (!pair) return 0;
    auto back = SplitBootMenu(*pair, error);
    Check(back && back->size() == choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        Check((*back)[i].config == Ended(choices[i].config));
        Check((*back)[i].autoexec == Ended(choices[i].autoexec));
    }
    return 0;
}
