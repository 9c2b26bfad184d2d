#include "install/installer.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace {

constexpr const char DEFAULT_HOME[] = "\\KOLVARAN";
constexpr const char BOOT_BATCH[] = "KVBOOT.BAT";

struct Configuration {
    char drive = 'C';
    std::string home = DEFAULT_HOME;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string_view text) {
    std::string upper;
    for (char c : text) upper += Upper(c);
    return upper;
}

class Installer {
public:
    explicit Installer(InstallerStreams& io) : io_(io) {}

    int Run() {
        io_.out << "Kolvaran installation\n\n"
                   "This program copies Kolvaran onto your boot drive and makes AUTOEXEC.BAT\n"
                   "start it at every boot. The machine is restarted at the end.\n\n"
                << "Press RETURN to continue.\n";
        if (!ReadAnswer()) return Cancelled();
        switch (AskConfiguration()) {
            case Answered::Cancelled: return Cancelled();
            case Answered::Failed: return 1;
            case Answered::Accepted: break;
        }
        return Install();
    }

private:
    // One line of input without its line end; false at the end of the input.
    bool ReadAnswer() {
        io_.out.flush();
        if (!std::getline(io_.in, answer_)) return false;
        if (!answer_.empty() && answer_.back() == '\r') answer_.pop_back();
        return true;
    }

    bool AnsweredYes() const { return !answer_.empty() && Upper(answer_[0]) == 'Y'; }

    int Cancelled() {
        io_.out << "\nInstallation cancelled.\n";
        return 1;
    }

    std::string HomePath() const { return std::string(1, config_.drive) + ":" + config_.home; }
    std::string HomeFile(std::string_view name) const { return HomePath() + "\\" + std::string(name); }

    enum class Answered { Accepted, Cancelled, Failed };

    // The boot drive's folder must be there and take the home: asking again would only
    // repeat the questions until the input ends, and the user must be told which host
    // folder and which variable to fix.
    Answered DriveUnusable(const char* why) {
        char ignored = 0;
        platform::TakeDiskError(ignored);
        io_.err << "Cannot create directory " << HomePath() << ": " << platform::DescribeDrive(config_.drive) << ", "
                << why << "\n";
        return Answered::Failed;
    }

    Answered AskConfiguration() {
        while (true) {
            io_.out << "\nPlease provide the information requested.\n"
                    << "Pressing RETURN accepts the default.\n\n";
            while (true) {
                io_.out << "Boot disk drive: [" << config_.drive << "] ";
                if (!ReadAnswer()) return Answered::Cancelled;
                if (answer_.empty()) break;
                char letter = Upper(answer_[0]);
                if (letter >= 'A' && letter <= 'Z') {
                    config_.drive = letter;
                    break;
                }
                io_.out << '\a' << "Drive must be a letter betwee A and Z\n";
            }
            config_.home = DEFAULT_HOME;
            while (true) {
                io_.out << "\nKolvaran home directory [" << config_.home << "] ";
                if (!ReadAnswer()) return Answered::Cancelled;
                if (answer_.empty()) break;
                if (answer_[0] == '\\') {
                    config_.home = answer_;
                    break;
                }
            }
            config_.home = UpperText(config_.home);
            io_.out << "\nConfiguration is:\n"
                    << "\nBoot Drive: " << config_.drive << "\n"
                    << "Home Directory: " << config_.home << "\n"
                    << "\nIs this correct? (Y/N): ";
            if (!ReadAnswer()) return Answered::Cancelled;
            if (!AnsweredYes()) continue;
            // A letter no variable maps is a slip of the keyboard: asked again, with the reason.
            if (!platform::DriveExists(config_.drive)) {
                io_.err << "Cannot create directory " << HomePath() << ": " << platform::DescribeDrive(config_.drive)
                        << "\n";
                continue;
            }
            const std::string root = std::string(1, config_.drive) + ":\\";
            if (!platform::IsDirectory(root)) return DriveUnusable("which does not exist or cannot be read");
            if (!platform::FileExists(HomePath())) {
                if (CreateHome()) return Answered::Accepted;
                return DriveUnusable("which cannot be written");
            }
            io_.out << "Directory exists, use it? (Y/N): ";
            if (!ReadAnswer()) return Answered::Cancelled;
            if (AnsweredYes()) return Answered::Accepted;
        }
    }

    // Creates the home directory and any directory above it that is missing.
    bool CreateHome() {
        std::string path(1, config_.drive);
        path += ':';
        std::string_view rest = config_.home;
        while (!rest.empty()) {
            std::size_t start = rest.find_first_not_of("\\/");
            if (start == std::string_view::npos) break;
            std::size_t end = rest.find_first_of("\\/", start);
            path += "\\";
            path += rest.substr(start, end - start);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
            if (!platform::FileExists(path) && !platform::MakeDirectory(path)) return false;
        }
        char drive = 0;
        platform::TakeDiskError(drive);  // reported above as the directory that failed
        return platform::IsDirectory(HomePath());
    }

    bool WriteOrReport(const std::string& path, std::string_view contents, platform::FileType type) {
        if (platform::ReplaceFile(path, contents, type)) return true;
        io_.err << "Cannot write " << path << "\n";
        return false;
    }

    // Copies one name of files.kv into the home directory; a name with a drive, a separator
    // or ".." is no file of this directory. Patterns copy every file that matches.
    bool CopyListed(const std::string& name) {
        bool plain = name.find_first_of(":\\/") == std::string::npos && name.find("..") == std::string::npos;
        if (!plain) return false;
        if (name.find_first_of("*?") == std::string::npos)
            return platform::CopyFile(name, HomeFile(name));
        platform::DirectorySearch search;
        bool any = false;
        bool copied = true;
        for (bool more = search.First(name, 0); more; more = search.Next()) {
            any = true;
            if (!platform::CopyFile(search.Entry().name, HomeFile(search.Entry().name))) copied = false;
        }
        return any && copied;
    }

    // Step 4: the files of files.kv, unless we run from the home directory itself.
    std::optional<bool> CopyFiles() {
        if (platform::CurrentDirectory() == HomePath() || platform::SameFile(".", HomePath())) return true;
        auto list = platform::DosFile::Open("files.kv", platform::FileMode::Read, platform::FileType::Text);
        if (!list) {
            io_.err << "Warning FILES.KV not found...\n";
            return std::nullopt;
        }
        bool all = true;
        std::string line;
        while (list->ReadLine(line, std::string::npos)) {
            if (!line.empty() && line.back() == '\n') line.pop_back();
            std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos) continue;
            std::string name = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            if (!CopyListed(name)) {
                io_.err << "Cannot copy " << name << "\n";
                all = false;
            }
        }
        return all;
    }

    // The boot runs no kv: kv is a program of the host. The start line calls the batch file
    // that kv keeps in the home; kv writes the same text when it finds this one missing or
    // different.
    std::string StartLine() const { return "CALL " + HomeFile(BOOT_BATCH); }

    std::string BootBatchText() const {
        std::string home;
        for (char c : HomePath()) home += c == '%' ? std::string("%%") : std::string(1, c);
        const std::string running = home + "\\KVRUNNOW.BAT", armed = home + "\\KVRUN.BAT";
        return "@ECHO OFF\n"
               "ECHO Kolvaran>" + home + "\\BOOTED.KV\n"
               "REM Written by Kolvaran's kv, which rewrites it when it differs.\n"
               "IF NOT EXIST " + running + " GOTO KVARMED\n"
               "DEL " + running + "\n"
               ":KVARMED\n"
               "IF NOT EXIST " + armed + " GOTO KVEND\n"
               "REN " + armed + " KVRUNNOW.BAT\n"
               "CALL " + running + "\n"
               "IF NOT EXIST " + running + " GOTO KVEND\n"
               "DEL " + running + "\n"
               ":KVEND\n";
    }

    // A start line as some install wrote it, in any letter case: the old "D:\HOME\KV.EXE",
    // alone or followed by " D:\HOME" naming the same directory, or "CALL D:\HOME\KVBOOT.BAT".
    // Its home, or nothing for any other line, which is the user's own.
    static std::optional<std::string> InstalledHome(std::string_view line) {
        std::string upper = UpperText(line);
        const bool call = upper.starts_with("CALL ");
        if (call) upper.erase(0, 5);
        const std::size_t blank = upper.find(' ');
        const std::string_view program = std::string_view(upper).substr(0, blank);
        const std::string_view name = call ? "\\KVBOOT.BAT" : "\\KV.EXE";
        if (!program.ends_with(name)) return std::nullopt;
        const std::string_view home = program.substr(0, program.size() - name.size());
        if (home.size() < 3 || home[0] < 'A' || home[0] > 'Z' || home[1] != ':' || home[2] != '\\') return std::nullopt;
        if (blank != std::string::npos && (call || std::string_view(upper).substr(blank + 1) != home))
            return std::nullopt;
        return std::string(home);
    }

    // Step 6: AUTOEXEC.BAT calls the boot batch of this installation; false when it could
    // not be written. The first start line an install wrote (an old KV.EXE line, or the
    // line of another home) is replaced in place and any further one removed, or the boot
    // would fail on the old program or run the batch twice; every other byte stays. A file
    // without one gets the line at its end.
    bool WriteStartLine(bool& created) {
        // Created in upper case, as DOS names it; an existing file is found in any case.
        std::string path = std::string(1, config_.drive) + ":\\AUTOEXEC.BAT";
        created = !platform::FileExists(path);
        if (created) return WriteOrReport(path, StartLine() + "\n", platform::FileType::Text);
        auto bytes = platform::ReadFile(path, platform::FileType::Binary);
        if (!bytes) {
            io_.err << "Cannot read " << path << "\n";
            return false;
        }
        // What DOS reads of the file ends at a Ctrl+Z.
        const std::size_t mark = bytes->find('\x1A');
        std::string text = bytes->substr(0, mark);
        std::string updated;
        bool found = false, changed = false;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string_view line = std::string_view(text).substr(at, end - at);
            std::size_t content = line.size();
            if (content > 0 && line[content - 1] == '\n') --content;
            if (content > 0 && line[content - 1] == '\r') --content;
            at = end;
            const std::string_view own = line.substr(0, content);
            auto home = InstalledHome(own);
            if (!home) {
                updated += line;
            } else if (found) {
                changed = true;
            } else {
                found = true;
                const bool current = UpperText(own).starts_with("CALL ") && *home == HomePath();
                if (!current) changed = true;
                updated += current ? own : std::string_view(StartLine());
                updated += line.substr(content);
            }
        }
        if (!found) {
            // The line goes before the Ctrl+Z, on a line of its own.
            if (!updated.empty() && updated.back() != '\n') updated += "\r\n";
            updated += StartLine() + "\r\n";
            changed = true;
        }
        if (!changed) return true;
        // The Ctrl+Z and what follows it stay, after the line.
        if (mark != std::string::npos) updated += bytes->substr(mark);
        return WriteOrReport(path, updated, platform::FileType::Binary);
    }

    // The handover file and the start line come last, once everything they point at is
    // there: a failed installation leaves the boot files as they were.
    int Install() {
        platform::RemoveLeftoverNewFiles({std::string(1, config_.drive) + ":\\", HomePath()});
        auto copied = CopyFiles();
        if (!copied) return 1;
        if (!*copied) {
            io_.err << "Not every file was copied; AUTOEXEC.BAT was not changed.\n";
            return 1;
        }
        // A reinstallation keeps the catalogue, and so the entry and program files it names.
        std::string catalogue = HomeFile("desc.kv");
        if (!platform::FileExists(catalogue) && !WriteOrReport(catalogue, "", platform::FileType::Binary)) return 1;
        if (!WriteOrReport(HomeFile(BOOT_BATCH), BootBatchText(), platform::FileType::Text)) return 1;
        std::string handover = std::string(1, config_.drive) + ":\\install.dat";
        auto earlierHandover = platform::ReadFile(handover, platform::FileType::Binary);
        if (!WriteOrReport(handover, std::string(1, config_.drive) + config_.home, platform::FileType::Text))
            return 1;
        bool created = false;
        if (!WriteStartLine(created)) {
            if (earlierHandover)
                platform::ReplaceFile(handover, *earlierHandover, platform::FileType::Binary);
            else
                platform::DeleteFile(handover);
            return 1;
        }
        if (created) {
            io_.out << "\nCreated " << config_.drive << ":\\AUTOEXEC.BAT, which starts Kolvaran at every boot.\n";
            return 0;
        }
        std::string reboot = HomeFile("reboot.exe");
        int status = io_.runProgram ? io_.runProgram(reboot) : platform::RunProgramFile(reboot);
        if (status < 0) {
            io_.err << "Cannot run " << reboot << "\n";
            return 1;
        }
        return 0;
    }

    InstallerStreams& io_;
    Configuration config_;
    std::string answer_;
};

}  // namespace

int RunInstaller(InstallerStreams io) { return Installer(io).Run(); }
