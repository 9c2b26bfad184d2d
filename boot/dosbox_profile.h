// A DOS emulator profile of an entry pair: the memory its CONFIG.SYS asks for as the
// emulator's own settings (it does not read CONFIG.SYS from a folder drive), and its
// AUTOEXEC.BAT, after the mount of the boot drive, as the emulator's start-up batch.
#pragma once

#include <optional>
#include <string>

enum class DosboxFlavour { Dosbox, Staging, X };

struct DosboxProfileInput {
    std::string description;  // shown in the header
    std::string autoexec;     // texts as read in text mode, lines ending with "\n"
    std::string config;
    char drive = 'C';
    std::string hostFolder;   // the folder the boot drive is
};

// The profile, or nothing and the reason in `error` when the folder cannot be named on a
// mount line (a quote or a control character in it). The sections it leaves out ([cpu],
// [sblaster], ...) stay as the emulator's own configuration has them; CONFIG.SYS lines
// with no setting of the emulator are listed as comments.
std::optional<std::string> DosboxProfile(const DosboxProfileInput& input, DosboxFlavour flavour, std::string& error);
