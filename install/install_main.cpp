// install: puts Kolvaran onto a DOS drive.
#include <iostream>

#include "install/installer.h"
#include "platform/dos_files.h"

int main() {
    std::cout << platform::ClearScreenSequence();
    return RunInstaller(InstallerStreams{std::cin, std::cout, std::cerr, {}});
}
