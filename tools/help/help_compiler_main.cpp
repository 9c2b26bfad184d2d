// help_compiler SOURCE OUTPUT: checks the help source and writes the compressed help file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/help/help_compiler.h"

// Turns the help source into the coded help file: the whole source is read and checked, its
// prepared text coded, and the bytes written to a temporary that is then renamed to the target.
// The exit status is 2 for wrong arguments, 1 for a failed read, check, write or rename, and 0
// once the target is in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: help_compiler SOURCE.TXT OUTPUT.HLP\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const HelpSource parsed = ParseHelpSource(source);
    for (const HelpDiagnostic& d : parsed.errors) {
        std::cerr << argv[1] << ':' << d.line << ": " << d.message << '\n';
    }
    // Faults stop the run before any output is opened, so an existing target stays as it was.
    if (!parsed.errors.empty()) return 1;

    const auto bytes = CompressHelpText(PrepareHelpText(source));
    // Written beside the target and renamed, so a failed build never leaves half a file.
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Bytes may still sit in the stream's buffer, so a full disk can show only at the flush.
        if (!out.flush()) {
            std::cerr << temporary << ": cannot be written\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot be written\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
