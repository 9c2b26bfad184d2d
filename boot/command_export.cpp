#include "boot/command_export.h"

#include "boot/ascii_text.h"
#include "boot/boot_transaction.h"
#include "boot/dosbox_profile.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

int RunExport(const Options& options, CommandOutput& output) {
    if (options.names[0] != "dosbox" || options.names.size() != 2) {
        output.err += "kv: export takes dosbox and one NAME: kv export dosbox NAME\n";
        return 1;
    }
    DosboxFlavour flavour = DosboxFlavour::Dosbox;
    if (auto at = options.values.find("--flavour"); at != options.values.end()) {
        if (at->second == "staging") {
            flavour = DosboxFlavour::Staging;
        } else if (at->second == "x") {
            flavour = DosboxFlavour::X;
        } else if (at->second != "dosbox") {
            output.err += "kv: --flavour takes dosbox, staging or x\n";
            return 1;
        }
    }
    auto record = FindEntry(output.err, options.names[1]);
    if (!record) return 1;
    // The pair select would write: an entry without a partner goes with the boot file in force.
    auto pair = PairOfRecord(*record, record->type == ENTRY_CONFIG);
    if (!pair) return 1;
    DosboxProfileInput input;
    input.description = Described(*record);
    input.autoexec = pair->autoexec ? platform::DecodeText(*pair->autoexec) : "";
    input.config = pair->config ? platform::DecodeText(*pair->config) : "";
    input.drive = Upper(settings.bootDrive);
    // A mount line names a host folder; a disk image is mounted another way (imgmount), with
    // the geometry of the disk, which only its user knows.
    if (!platform::DriveRunsPrograms(input.drive)) {
        output.err += "kv: export dosbox writes the mount of a host folder, and " +
                      ShownHost(platform::DescribeDrive(input.drive)) + "; mount it with imgmount\n";
        return 1;
    }
    input.hostFolder = HostOf(std::string(1, input.drive) + ":\\");
    std::string error;
    auto profile = DosboxProfile(input, flavour, error);
    if (!profile) {
        output.err += "kv: " + ShownHost(error) + "\n";
        return 1;
    }
    output.out += *profile;
    return 0;
}
