// kv_demo_drive HOME: lays the demo onto the installed drive whose home is HOME
// (C:\KOLVARAN); the drives are those of KOLVARAN_DRIVE_*.
#include <cstdio>
#include <string>

#include "boot/catalogue.h"
#include "boot/error_report.h"
#include "boot/settings.h"
#include "tools/demo/demo_drive.h"

int main(int argc, char** argv) {
    ResetSettings();
    if (argc != 2 || !TakeHomeArgument(argv[1])) {
        std::fputs("usage: kv_demo_drive HOME (a drive and a directory, such as C:\\KOLVARAN)\n", stderr);
        return 2;
    }
    LoadSettings();
    BuildCataloguePath();
    CreateCatalogueIfMissing();
    std::string error;
    SetErrorSink([&error](const std::string& text) { error += text + "\n"; });
    const bool built = BuildDemoDrive(error);
    SetErrorSink({});
    if (!built) {
        std::fprintf(stderr, "kv_demo_drive: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
