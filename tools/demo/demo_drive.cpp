#include "tools/demo/demo_drive.h"

#include <array>
#include <cctype>
#include <vector>

#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "boot/entry_files.h"
#include "boot/fixed_text.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// An Autoexec entry and the Config entry it is linked with, both ways, so that selecting
// either brings the other along. The start line of kv is added by Add itself.
struct EntryPair {
    const char* autoexecDescription;
    const char* autoexecText;
    const char* configDescription;
    const char* configText;
};
constexpr EntryPair kPairs[] = {
    {"Plain DOS", "@ECHO OFF\nPROMPT $P$G\nPATH C:\\DOS;C:\\\nSET TEMP=C:\\DOS\nLH C:\\DOS\\MOUSE.COM\n",
     "Plain DOS", "DEVICE=C:\\DOS\\HIMEM.SYS\nDOS=HIGH,UMB\nFILES=30\nBUFFERS=20\n"},
    {"Expanded memory (EMS) for older programs",
     "@ECHO OFF\nPROMPT $P$G\nPATH C:\\DOS;C:\\\nSET TEMP=C:\\DOS\nLH C:\\DOS\\MOUSE.COM\n",
     "Expanded memory (EMS) for older programs",
     "DEVICE=C:\\DOS\\HIMEM.SYS\nDEVICE=C:\\DOS\\EMM386.EXE RAM 2048\nDOS=HIGH,UMB\nFILES=30\nBUFFERS=20\n"},
    {"Games: sound card, most free memory",
     "@ECHO OFF\nPATH C:\\DOS;C:\\GAMES\nSET BLASTER=A220 I5 D1 T4\nLH C:\\DOS\\MOUSE.COM\n",
     "Games: sound card, most free memory", "DEVICE=C:\\DOS\\HIMEM.SYS\nDOS=HIGH\nFILES=20\nBUFFERS=10\n"},
};
// The pair put in force at the end: the one the drive booted with before the demo.
constexpr std::size_t kPlainPair = 0;
constexpr std::size_t kGamesPair = 2;

// Stand-ins for the drivers the entries name, so that a check of the entries finds them.
constexpr const char* kStandIns[] = {"DOS\\HIMEM.SYS", "DOS\\EMM386.EXE", "DOS\\MOUSE.COM"};

constexpr const char kGameSetupBatch[] =
    "@ECHO OFF\n"
    "ECHO GAMESET.BAT runs with the Games configuration in force:\n"
    "TYPE C:\\CONFIG.SYS\n"
    "ECHO BLASTER=%BLASTER%\n";

constexpr const char kReadme[] =
    "Welcome to the Kolvaran demo drive\n"
    "==================================\n"
    "\n"
    "This window is the editor, opened on C:\\README.TXT. Change a line,\n"
    "see the mark * appear in the frame, and save with Ctrl+S.\n"
    "\n"
    "Things to try:\n"
    "\n"
    "1. File > Run a Program (Alt+R) and choose \"Say hello\": kv writes\n"
    "   the run batch and ends, and the boot runs C:\\DEMO\\HELLO.COM.\n"
    "2. Options > Autoexec > Select and choose the Games entry: its\n"
    "   linked Config entry comes along, the boot files are replaced and\n"
    "   the machine restarts with them.\n"
    "3. \"Set up the games\" in the Run A Program list needs the Games\n"
    "   configuration: running it selects that first.\n"
    "4. Options > Show Configuration: the entries in force.\n"
    "\n"
    "F1 is help for what is highlighted, F10 the menu, Alt+X the end.\n"
    "From the shell: kv list, kv status, kv check, kv diff NAME.\n";

// What the demo's DOS texts say of drive C: goes to the boot drive.
std::string OnBootDrive(std::string_view text) {
    std::string out(text);
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(settings.bootDrive)));
    for (std::size_t at = out.find("C:\\"); at != std::string::npos; at = out.find("C:\\", at + 3)) out[at] = drive;
    return out;
}

std::string OnDrive(std::string_view path) { return std::string(1, settings.bootDrive) + ":\\" + std::string(path); }

bool Fail(std::string& error, const std::string& what) {
    error = what + (error.empty() ? "" : ": " + error);
    return false;
}

bool WriteSupportingFiles(std::string& error) {
    for (const char* folder : {"DOS", "DEMO", "GAMES"})
        if (!platform::IsDirectory(OnDrive(folder)) && !platform::MakeDirectory(OnDrive(folder)))
            return Fail(error, "cannot make " + OnDrive(folder));
    for (const char* file : kStandIns)
        if (!platform::FileExists(OnDrive(file)) && !platform::ReplaceFile(OnDrive(file), "", platform::FileType::Binary))
            return Fail(error, "cannot write " + OnDrive(file));
    const struct {
        const char* path;
        std::string contents;
        platform::FileType type;
    } files[] = {
        {"DEMO\\HELLO.COM", HelloComBytes(), platform::FileType::Binary},
        {"GAMES\\GAMESET.BAT", OnBootDrive(kGameSetupBatch), platform::FileType::Text},
        {"README.TXT", OnBootDrive(kReadme), platform::FileType::Text},
    };
    for (const auto& file : files)
        if (!platform::ReplaceFile(OnDrive(file.path), file.contents, file.type))
            return Fail(error, "cannot write " + OnDrive(file.path));
    return true;
}

// Add as the Autoexec and Config menus do it: the boot file's text becomes the entry.
bool AddEntry(std::int16_t kind, const char* description, const char* text, CatalogueRecord& added,
              std::string& error) {
    const std::string bootFile = kind == ENTRY_AUTOEXEC ? AutoexecBootPath() : ConfigBootPath();
    if (!WriteTextFile(OnBootDrive(text), bootFile)) return Fail(error, "cannot write " + bootFile);
    if (!AddBootEntry(kind, description)) return Fail(error, std::string("cannot add \"") + description + "\"");
    added = kind == ENTRY_AUTOEXEC ? catalogue.autoexecRecord : catalogue.configRecord;
    return true;
}

struct Program {
    const char* description;
    const char* path;
    const char* preCommand;
    const char* postCommand;
    const EntryPair* needs;  // the configuration it runs with; null: the one in force
};

}  // namespace

std::string HelloComBytes() {
    // At 100h: mov dx, message; mov ah, 09h; int 21h (print up to '$'); mov ax, 4C00h;
    // int 21h (end with status 0). The message follows the 12 bytes of code.
    static constexpr unsigned char kCode[] = {0xBA, 0x0C, 0x01, 0xB4, 0x09, 0xCD,
                                              0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21};
    std::string bytes(reinterpret_cast<const char*>(kCode), sizeof kCode);
    bytes += "Hello from HELLO.COM, a program of the Kolvaran demo.\r\n$";
    return bytes;
}

bool BuildDemoDrive(std::string& error) {
    error.clear();
    // Once only: a second demo beside the first would only double every list.
    for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG, ENTRY_PROGRAM}) {
        LoadRecords(type);
        const bool empty = catalogue.loadedRecords.empty();
        ReleaseLoadedRecords();
        if (!empty) return Fail(error, "the catalogue " + catalogue.cataloguePath + " already holds entries");
    }
    if (!WriteSupportingFiles(error)) return false;
    const BootPair before = CurrentBootPair();

    std::array<std::pair<CatalogueRecord, CatalogueRecord>, std::size(kPairs)> added;
    for (std::size_t i = 0; i < std::size(kPairs); ++i) {
        auto& [autoexec, config] = added[i];
        if (!AddEntry(ENTRY_AUTOEXEC, kPairs[i].autoexecDescription, kPairs[i].autoexecText, autoexec, error) ||
            !AddEntry(ENTRY_CONFIG, kPairs[i].configDescription, kPairs[i].configText, config, error))
            return false;
        // Linked both ways, as Link Config.sys and Link Autoexec.bat leave them.
        autoexec.configFile = config.configFile;
        config.autoexecFile = autoexec.autoexecFile;
        if (!WriteRecord(autoexec) || !WriteRecord(config)) return Fail(error, "cannot link the entries");
    }
    // The boot files as they were while the entries were taken from them. What this wrote
    // there is no hand edit to keep, nor is the drive's first pair: both are in the entries.
    const HandEditDecision ours{HandEditChoice::Discard, std::nullopt};
    if (ChangeBootPair(before, {}, ours) == BootChange::Failed) return Fail(error, "cannot put the boot files back");

    const Program programs[] = {
        {"Say hello (HELLO.COM)", "C:\\DEMO\\HELLO.COM", "ECHO Kolvaran runs HELLO.COM:", "ECHO HELLO.COM has ended.",
         nullptr},
        {"Set up the games (GAMESET.BAT, needs the Games entries)", "C:\\GAMES\\GAMESET.BAT", "", "", &kPairs[kGamesPair]},
    };
    for (const Program& program : programs) {
        ResetProgramData();
        SetFieldText(programData.programPath, OnBootDrive(program.path));
        SetFieldText(programData.preCommand, OnBootDrive(program.preCommand));
        SetFieldText(programData.postCommand, OnBootDrive(program.postCommand));
        ClearRecord(catalogue.programRecord);
        SetFieldText(catalogue.programRecord.description, program.description);
        if (program.needs != nullptr) {
            const auto& [autoexec, config] = added[static_cast<std::size_t>(program.needs - kPairs)];
            catalogue.programRecord.autoexecFile = autoexec.autoexecFile;
            catalogue.programRecord.configFile = config.configFile;
        }
        if (!AddProgramEntry()) return Fail(error, std::string("cannot add the program \"") + program.description + "\"");
    }

    // Selected as Options > Autoexec > Select does it.
    auto plain = PairOfRecord(added[kPlainPair].first);
    if (!plain || ChangeBootPair(*plain, {}, ours) == BootChange::Failed)
        return Fail(error, "cannot select the plain entries");
    return true;
}
