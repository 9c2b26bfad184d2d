// DOS on the host: drive letters that are host folders, DOS paths resolved without regard
// to letter case and never above a drive's root, the current drive and one current
// directory per drive, directory search with DOS patterns and attributes, text-mode and
// binary files, files replaced through a new file and a rename, the disk-error record,
// printer devices, the command interpreter and the machine restart.
//
// Every path taken here is a DOS path ("C:\\KOLVARAN\\desc.kv", "..\\*.*", "install.dat");
// nothing above platform/ sees a host path. The state (drive table, current directories,
// pending disk error) is read from the environment on first use; ResetDosFiles() reads it
// again, for tests that change KOLVARAN_DRIVE_* or the working directory.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- drives and directories

// Forgets everything and reads KOLVARAN_DRIVE_A .. KOLVARAN_DRIVE_Z and the host working
// directory again: the working directory's drive and directory become current (see below).
void ResetDosFiles();

// True when the letter (any case) names a drive. A mapped drive whose folder is missing
// still exists; using it is a disk error.
bool DriveExists(char letter);
// Whether the host can run the drive's program files: a folder drive can; a disk image
// (KOLVARAN_DRIVE_C=image:/path/disk.img) holds files only a DOS booted from it runs.
bool DriveRunsPrograms(char letter);
// A disk image that another program has open for writing (an emulator running from it)
// is read but never written: why, for a message ("C: is the disk image /x/c.img, and
// process 42 (dosbox) has it open for writing"). Nothing when the drive may be written.
std::optional<std::string> DriveHeldElsewhere(char letter);
// Whether a file or directory of that name can be made on the drive: any name on a folder,
// a DOS 8.3 name (up to 8 characters, a dot and up to 3) on a disk image.
bool DriveTakesName(char letter, std::string_view name);
// What a drive letter stands for, for an error that must name it: "C: is the host folder
// /home/me/dos/c (KOLVARAN_DRIVE_C)", "C: is the disk image /x/c.img (KOLVARAN_DRIVE_C)",
// "D: is no drive: KOLVARAN_DRIVE_D is not set".
std::string DescribeDrive(char letter);

enum class DriveKind { Local, Network, RamDisk };
struct DriveEntry {
    char letter = 'C';  // upper case
    DriveKind kind = DriveKind::Local;
};
// The drives in letter order, each judged local, network or memory file system.
std::vector<DriveEntry> ListDrives();
// "" for a local drive, " (Network)", " (RAMdisk)": the marks of the drive lists.
const char* DriveMark(DriveKind kind);

// The current drive, upper case.
char CurrentDrive();
// Selects a drive; false (and nothing changes) when the letter is no drive.
bool SelectDrive(char letter);
// The current directory of a drive without the drive: "\\" or "\\DOS\\UTIL", spelled as
// the host folders are. Empty when the letter is no drive.
std::string CurrentDirectoryOf(char drive);
// The current drive and its directory as the C library's getcwd reports it: "C:\\DOS".
std::string CurrentDirectory();
// DOS chdir: a path with a drive changes that drive's current directory without selecting
// the drive. False when the directory does not exist (nothing changes).
bool ChangeDirectory(std::string_view dosPath);

struct ResolvedPath {
    char drive = 'C';      // upper case
    std::string dosPath;   // "C:\\DOS\\EDIT.COM": full, with the host's spelling of what exists
    std::string hostPath;  // the host file or folder it stands for
    bool exists = false;   // whether the last component exists (file or directory)
};
// Resolves a DOS path: every component but the last must be an existing directory (matched
// without regard to letter case); the last may be missing and keeps the spelling given.
// "." and ".." stay inside the drive; both '\\' and '/' separate. Nothing when the drive
// is no drive, a directory on the way is missing, or the drive's folder cannot be read
// (recorded as a disk error).
std::optional<ResolvedPath> ResolvePath(std::string_view dosPath);

// ---------------------------------------------------------------- directory search

constexpr std::uint8_t DOS_ATTR_READONLY = 0x01;
constexpr std::uint8_t DOS_ATTR_HIDDEN = 0x02;  // host names that start with a dot
constexpr std::uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr std::uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr std::uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr std::uint8_t DOS_ATTR_ARCHIVE = 0x20;

// A DOS file-name pattern: '*' matches any run of characters, '?' one character; letter
// case is ignored, and "*.*" also matches names without a dot.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

struct FindEntry {
    std::string name;  // as the host spells it
    std::uint8_t attributes = 0;
    std::int64_t size = 0;  // bytes; 0 for directories
};

// Find-first / find-next. Files with no special attribute are always found; directories,
// hidden and system files only when the search attributes ask for them (as in DOS). In a
// directory other than the root, a search that asks for directories also finds "." and
// "..", first. The entries come in host name order.
class DirectorySearch {
public:
    // False when nothing matches, the directory does not exist, or the drive's folder
    // cannot be read (then a disk error is recorded).
    bool First(std::string_view pattern, std::uint8_t attributes);
    bool Next();
    // The entry found by the last First or Next that returned true.
    const FindEntry& Entry() const { return entries_[index_]; }

private:
    std::vector<FindEntry> entries_;
    std::size_t index_ = 0;
};

// ---------------------------------------------------------------- files

bool FileExists(std::string_view dosPath);  // a file or a directory
bool IsDirectory(std::string_view dosPath);
// The size as the directory records it; nothing when there is no such file.
std::optional<std::int64_t> FileSize(std::string_view dosPath);
bool DeleteFile(std::string_view dosPath);     // files only
bool MakeDirectory(std::string_view dosPath);  // one level, as DOS mkdir
// Whether two paths name the same host file or folder (both must exist).
bool SameFile(std::string_view dosPathA, std::string_view dosPathB);
// Copies a file byte for byte; the target is replaced through a new file and a rename, and
// gets the source's permission bits (so copied programs stay runnable).
bool CopyFile(std::string_view fromDosPath, std::string_view toDosPath);

enum class FileMode {
    Read,    // "r": the file must exist
    Write,   // "w": creates, or replaces the old file on Close() through a new file
    Append,  // "a": creates, or adds at the end
    Update,  // "r+": the file must exist; reads, writes and seeks in place
};
enum class FileType { Text, Binary };

// DOS text mode converts on the way: writing "\n" stores CR LF; reading turns CR LF into
// "\n" and ends at a Ctrl+Z byte (1Ah). Binary mode changes no byte.
std::string DecodeText(std::string_view bytes);
std::string EncodeText(std::string_view text);

// An open DOS file, a printer device, or a pipe to a printer command.
class DosFile {
public:
    // The printer devices LPT1-LPT3 and COM1-COM4 (any case, with or without a colon)
    // open their device (see OpenPrinter) for Write and Append.
    static std::unique_ptr<DosFile> Open(std::string_view dosPath, FileMode mode, FileType type);
    virtual ~DosFile();  // closes as Close() does
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    // Reads up to buffer.size() bytes (after text conversion); 0 at the end of the file.
    std::size_t Read(std::span<char> buffer);
    int GetChar();  // the next byte (0..255) or -1 at the end
    // Reads one line as fgets does: at most maxLength characters, the "\n" included when
    // it was reached. False at the end of the file with nothing read.
    bool ReadLine(std::string& line, std::size_t maxLength);
    bool Write(std::string_view bytes);  // false on a write error (which sticks)
    bool Seek(std::int64_t offset);      // from the start (binary files)
    std::int64_t Tell();
    std::int64_t Size();  // the file's length now (binary files)
    // Ends the file. For Write: renames the new file over the old one only when every write
    // and the flush succeeded; otherwise removes it and the old file stays whole. False
    // when anything written was lost. A symbolic link is followed and stays a link; a file
    // with other hard links is overwritten in place from the finished new file, so the
    // links stay too.
    bool Close();
    bool Failed() const { return failed_; }

    struct Impl;

private:
    friend bool CopyFile(std::string_view fromDosPath, std::string_view toDosPath);
    friend std::unique_ptr<DosFile> OpenPrinter(std::string_view device, FileType type);
    explicit DosFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool failed_ = false;
};

// Shortens a file to `length` bytes (a longer length changes nothing); shrinking needs no
// room on the disk, so it undoes a failed append also on a full one. False on failure.
bool TruncateFile(std::string_view dosPath, std::int64_t length);

// The whole file (text or binary); nothing when it cannot be opened or read.
std::optional<std::string> ReadFile(std::string_view dosPath, FileType type);
// Creates or replaces a file with the given contents through a new file and a rename; a
// failure leaves the old file whole. False on any failure.
bool ReplaceFile(std::string_view dosPath, std::string_view contents, FileType type);

// What a process killed while replacing a file leaves beside it (".NAME.new-XXXXXX"), in
// each of the folders: removed, unless a running process still writes it. One killed while
// copying into a file with other hard links is finished first, so that file ends whole
// and new. A folder that cannot be read is passed over without a disk error.
void RemoveLeftoverNewFiles(std::initializer_list<std::string_view> dosFolders);

// ---------------------------------------------------------------- disk errors

// A mapped drive whose folder is missing or unreadable fails the operation and records a
// disk error for that drive, as the DOS critical-error handler does; the message system's
// ReportDiskError takes it ("Error accessing drive X") and asks whether to retry.
void RecordDiskError(char drive);
bool DiskErrorPending();
// True and the drive letter (upper case) when a disk error was recorded since the last call.
bool TakeDiskError(char& drive);

// ---------------------------------------------------------------- printers

// "LPT1".."LPT3", "COM1".."COM4", any letter case, with or without a final colon.
bool IsPrinterDevice(std::string_view name);
// Opens a printer device for writing: the host file named by KOLVARAN_LPT1 .. KOLVARAN_COM4
// (added at its end), or a pipe into the command when the value starts with '|'; LPT1-LPT3
// without a variable pipe into `lp` when it is on the PATH. Nothing otherwise.
std::unique_ptr<DosFile> OpenPrinter(std::string_view device, FileType type);
// What the device stands for, for an error that must say where printing was to go:
// "COM3 prints to /tmp/out (KOLVARAN_COM3)", "COM3: KOLVARAN_COM3 is not set", ...
std::string DescribePrinter(std::string_view device);

// ---------------------------------------------------------------- processes

// COMSPEC when set, else SHELL, else /bin/sh.
std::string CommandInterpreter();

// The terminal registers how to give itself back to the host (release) and take itself
// again (reclaim). Release is called before the command interpreter runs and before a
// restart (and must be safe to call more than once); reclaim after the interpreter ends.
struct TerminalHandover {
    std::function<void()> release;
    std::function<void()> reclaim;
};
void SetTerminalHandover(TerminalHandover handover);

// The DOS shell: hands the terminal to the command interpreter, run in the host folder of
// the current DOS directory, and waits. Returns its exit status, or -1 if it did not start.
int RunCommandInterpreter();
// Runs a program file of a drive directly, without an interpreter (so no character of the
// path can change what runs), waits and returns its exit status; -1 if it did not start.
int RunProgramFile(std::string_view dosPath);

// The machine restart: puts the terminal back, then runs KOLVARAN_RESTART (through
// /bin/sh -c) in place of the process when it is set; otherwise prints
// "Kolvaran: restart the machine to use the new boot files." to the standard error stream
// and ends the process with exit status 3.
[[noreturn]] void RestartMachine();

// What clears a console screen when the standard output is a terminal; empty otherwise.
std::string ClearScreenSequence();

}  // namespace platform
