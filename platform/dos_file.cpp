// DOS files: text and binary streams, replacement through a new file, copies, printers.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"
#include "platform/fault_injection.h"

namespace platform {

using namespace dos_internal;

namespace dos_internal {

std::string DeviceName(std::string_view name) {
    std::string upper = AsciiUpper(name);
    if (!upper.empty() && upper.back() == ':') upper.pop_back();
    return upper;
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest = path;
    while (true) {
        std::size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace dos_internal

struct DosFile::Impl {
    std::FILE* stream = nullptr;
    bool pipe = false;
    bool text = false;
    FileMode mode = FileMode::Read;
    bool ended = false;          // text mode met Ctrl+Z
    std::string targetPath;      // the host file (Write: the one the new file replaces on Close)
    std::string newPath;         // Write: the new file beside it
    int permissions = -1;        // Write: the mode bits the file gets (-1: the old file's or the default)
    bool inPlace = false;        // Write: the old file has other hard links, so it is overwritten
    bool closed = false;
    int imageDrive = -1;         // a file of a disk image, worked on in a host temporary file
    std::vector<std::string> imageComponents;
    bool changed = false;        // image files: written to since the open

    int RawGet() { return ended ? EOF : std::fgetc(stream); }
};

namespace {

constexpr char CTRL_Z = 0x1A;

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::unique_ptr<DosFile::Impl> OpenHost(const std::string& hostPath, FileMode mode) {
    auto impl = std::make_unique<DosFile::Impl>();
    impl->mode = mode;
    impl->targetPath = hostPath;
    struct stat info {};
    bool exists = stat(hostPath.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return nullptr;
    // A read-only file stays as it is, although its folder would allow a replacement.
    if (exists && mode != FileMode::Read && HostReadOnly(hostPath, info.st_mode)) return nullptr;
    switch (mode) {
    case FileMode::Read:
        impl->stream = std::fopen(hostPath.c_str(), "rb");
        break;
    case FileMode::Update:
        impl->stream = std::fopen(hostPath.c_str(), "r+b");
        break;
    case FileMode::Append:
        impl->stream = std::fopen(hostPath.c_str(), "ab");
        break;
    case FileMode::Write: {
        // The new file lies beside the old one (same file system, so the rename is atomic);
        // its dot name keeps it out of ordinary directory searches if it is ever left over.
        // A symbolic link is followed, so the file it names is replaced and the link stays.
        auto target = ReplacementTarget(hostPath);
        if (!target) return nullptr;
        std::string pattern = NewFilePattern(*target);
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        int fd = mkstemp(buffer.data());
        if (fd < 0) return nullptr;
        // Held until the file is closed: a clean-up at another start leaves it alone.
        flock(fd, LOCK_EX);
        impl->newPath = buffer.data();
        impl->targetPath = *target;
        // A rename would part a hard-linked file from its other names.
        impl->inPlace = exists && S_ISREG(info.st_mode) && info.st_nlink > 1;
        impl->permissions = exists ? static_cast<int>(info.st_mode & 07777)
                                   : static_cast<int>(0666 & ~CurrentUmask());
        impl->stream = fdopen(fd, "wb");
        if (impl->stream == nullptr) {
            close(fd);
            unlink(impl->newPath.c_str());
            return nullptr;
        }
        break;
    }
    }
    if (impl->stream == nullptr) return nullptr;
    return impl;
}

// A file of a disk image is worked on in an unnamed host temporary file, filled from the
// image at the open and written back (through a temporary name and a rename) at the close.
std::unique_ptr<DosFile::Impl> OpenImage(const Resolved& resolved, FileMode mode) {
    if (resolved.exists && resolved.directory) return nullptr;
    const std::string& name = resolved.components.back();
    const std::vector<std::string> folder(resolved.components.begin(), resolved.components.end() - 1);
    if (mode != FileMode::Read) {
        if (!image_drive::ValidShortName(name)) return nullptr;
        if (resolved.exists && (image_drive::Attributes(resolved.drive, folder, name) & DOS_ATTR_READONLY) != 0)
            return nullptr;
        if (image_drive::HeldElsewhere(resolved.drive)) return nullptr;
    }
    std::string bytes;
    if (resolved.exists && mode != FileMode::Write) {
        auto read = image_drive::ReadBytes(resolved.drive, resolved.components);
        if (!read) return nullptr;
        bytes = std::move(*read);
    }
    auto impl = std::make_unique<DosFile::Impl>();
    impl->mode = mode;
    impl->targetPath = resolved.hostPath;
    impl->imageDrive = resolved.drive;
    impl->imageComponents = resolved.components;
    impl->changed = mode == FileMode::Write;
    impl->stream = std::tmpfile();
    if (impl->stream == nullptr) return nullptr;
    if (std::fwrite(bytes.data(), 1, bytes.size(), impl->stream) != bytes.size()) {
        std::fclose(impl->stream);
        return nullptr;
    }
    if (mode != FileMode::Append) std::rewind(impl->stream);
    return impl;
}

// Writes an image file back: the whole temporary file, in one replacement.
bool CloseImage(DosFile::Impl& impl, bool failed) {
    bool written = !failed;
    if (written && impl.changed) {
        std::string bytes;
        written = std::fflush(impl.stream) == 0 && std::fseek(impl.stream, 0, SEEK_SET) == 0;
        char buffer[8192];
        while (written) {
            std::size_t got = std::fread(buffer, 1, sizeof buffer, impl.stream);
            bytes.append(buffer, got);
            if (got < sizeof buffer) {
                written = std::ferror(impl.stream) == 0;
                break;
            }
        }
        written = written && image_drive::WriteBytes(impl.imageDrive, impl.imageComponents, bytes);
    }
    std::fclose(impl.stream);
    return impl.mode == FileMode::Read || written;
}

// The old file has other hard links: it keeps its inode, so every name sees the new text.
// Once the new file is whole on the disk it takes its pending-copy name; from then on a kill
// part-way through the copy is finished by the next start's clean-up (`kept`: the pending
// copy stays for it), so after that start the file is wholly old or wholly new.
bool CopyIntoLinkedFile(DosFile::Impl& impl, bool& kept) {
    int fd = fileno(impl.stream);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !ReserveSpace(impl.targetPath, static_cast<std::int64_t>(info.st_size)))
        return false;
    std::string pending = PendingCopyPath(impl.newPath);
    FileStep("rename", impl.targetPath);
    if (std::rename(impl.newPath.c_str(), pending.c_str()) != 0) return false;
    impl.newPath = pending;
    // The pending name must be on the disk before the copy starts, or the copy a power cut
    // interrupts has nobody to finish it.
    if (!SyncFolderOf(pending)) return false;
    FileStep("write", impl.targetPath);
    if (!CopyIntoFile(fd, impl.targetPath, impl.permissions)) {
        kept = true;
        return false;
    }
    FileStep("delete", impl.targetPath);
    unlink(pending.c_str());
    return true;
}

}  // namespace

DosFile::DosFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DosFile::~DosFile() { Close(); }

std::unique_ptr<DosFile> DosFile::Open(std::string_view dosPath, FileMode mode, FileType type) {
    if (IsPrinterDevice(dosPath)) {
        if (mode != FileMode::Write && mode != FileMode::Append) return nullptr;
        return OpenPrinter(dosPath, type);
    }
    auto resolved = Resolve(dosPath);
    if (!resolved || resolved->components.empty()) return nullptr;
    if (!resolved->exists && (mode == FileMode::Read || mode == FileMode::Update)) return nullptr;
    auto impl = resolved->image ? OpenImage(*resolved, mode) : OpenHost(resolved->hostPath, mode);
    if (!impl) return nullptr;
    impl->text = type == FileType::Text;
    return std::unique_ptr<DosFile>(new DosFile(std::move(impl)));
}

int DosFile::GetChar() {
    if (impl_->closed) return EOF;
    int c = impl_->RawGet();
    if (!impl_->text || c == EOF) return c;
    if (c == CTRL_Z) {
        impl_->ended = true;
        return EOF;
    }
    if (c == '\r') {
        int next = impl_->RawGet();
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, impl_->stream);
    }
    return c;
}

std::size_t DosFile::Read(std::span<char> buffer) {
    if (impl_->closed) return 0;
    if (!impl_->text) return std::fread(buffer.data(), 1, buffer.size(), impl_->stream);
    std::size_t count = 0;
    while (count < buffer.size()) {
        int c = GetChar();
        if (c == EOF) break;
        buffer[count++] = static_cast<char>(c);
    }
    return count;
}

bool DosFile::ReadLine(std::string& line, std::size_t maxLength) {
    line.clear();
    while (line.size() < maxLength) {
        int c = GetChar();
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return !line.empty();
}

bool DosFile::Write(std::string_view bytes) {
    if (impl_->closed || failed_) return false;
    if (impl_->mode == FileMode::Read) {
        failed_ = true;
        return false;
    }
    std::string converted;
    if (impl_->text) {
        converted = EncodeText(bytes);
        bytes = converted;
    }
    if (!bytes.empty() && !impl_->pipe && impl_->imageDrive < 0) FileStep("write", impl_->targetPath);
    impl_->changed = true;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), impl_->stream) != bytes.size())
        failed_ = true;
    return !failed_;
}

bool DosFile::Seek(std::int64_t offset) {
    if (impl_->closed || impl_->pipe || offset < 0) return false;
    impl_->ended = false;
    return fseeko(impl_->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t DosFile::Tell() {
    if (impl_->closed || impl_->pipe) return -1;
    return static_cast<std::int64_t>(ftello(impl_->stream));
}

std::int64_t DosFile::Size() {
    if (impl_->closed || impl_->pipe) return -1;
    std::fflush(impl_->stream);
    struct stat info {};
    if (fstat(fileno(impl_->stream), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool DosFile::Close() {
    if (!impl_ || impl_->closed) return !failed_;
    impl_->closed = true;
    if (impl_->imageDrive >= 0) {
        if (!CloseImage(*impl_, failed_)) failed_ = true;
        return !failed_;
    }
    if (impl_->pipe) {
        if (std::fflush(impl_->stream) != 0) failed_ = true;
        if (pclose(impl_->stream) != 0) failed_ = true;
        return !failed_;
    }
    if (impl_->mode == FileMode::Write) {
        if (std::fflush(impl_->stream) != 0 || std::ferror(impl_->stream) != 0) failed_ = true;
        int fd = fileno(impl_->stream);
        if (!failed_ && impl_->permissions >= 0 && fchmod(fd, static_cast<mode_t>(impl_->permissions)) != 0)
            failed_ = true;
        if (!failed_) FileStep("fsync", impl_->targetPath);
        if (!failed_ && fsync(fd) != 0) failed_ = true;
        bool kept = false;
        if (!failed_ && impl_->inPlace) failed_ = !CopyIntoLinkedFile(*impl_, kept);
        if (std::fclose(impl_->stream) != 0) failed_ = true;
        if (!failed_ && !impl_->inPlace) {
            FileStep("rename", impl_->targetPath);
            if (std::rename(impl_->newPath.c_str(), impl_->targetPath.c_str()) != 0) failed_ = true;
            // Until the folder is on the disk, a power cut can bring the old file back.
            else if (!SyncFolderOf(impl_->targetPath)) failed_ = true;
        }
        if (failed_ && !kept) unlink(impl_->newPath.c_str());
        return !failed_;
    }
    bool writing = impl_->mode != FileMode::Read;
    if (writing && (std::fflush(impl_->stream) != 0 || std::ferror(impl_->stream) != 0)) failed_ = true;
    // Written in place (a catalogue record, an appended line): on the disk before success.
    // A printer's file (no target of ours) is a device or a log that need not be synced.
    if (writing && !failed_ && !impl_->targetPath.empty()) {
        FileStep("fsync", impl_->targetPath);
        if (fsync(fileno(impl_->stream)) != 0) failed_ = true;
    }
    if (std::fclose(impl_->stream) != 0 && writing) failed_ = true;
    return !failed_;
}

std::string DecodeText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == CTRL_Z) break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += c;
    }
    return text;
}

std::string EncodeText(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::optional<std::string> ReadFile(std::string_view dosPath, FileType type) {
    auto file = DosFile::Open(dosPath, FileMode::Read, type);
    if (!file) return std::nullopt;
    std::string contents;
    char buffer[8192];
    while (std::size_t count = file->Read(buffer)) contents.append(buffer, count);
    return contents;
}

bool ReplaceFile(std::string_view dosPath, std::string_view contents, FileType type) {
    if (IsPrinterDevice(dosPath)) return false;
    auto file = DosFile::Open(dosPath, FileMode::Write, type);
    if (!file) return false;
    file->Write(contents);
    return file->Close();
}

bool CopyFile(std::string_view fromDosPath, std::string_view toDosPath) {
    auto from = Resolve(fromDosPath);
    if (!from || !from->exists) return false;
    struct stat info {};
    info.st_mode = 0666 & ~CurrentUmask();
    if (from->image ? from->directory : stat(from->hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    auto contents = ReadFile(fromDosPath, FileType::Binary);
    if (!contents) return false;
    auto to = DosFile::Open(toDosPath, FileMode::Write, FileType::Binary);
    if (!to || to->impl_->mode != FileMode::Write || to->impl_->pipe) return false;
    to->impl_->permissions = static_cast<int>(info.st_mode & 0777);
    to->Write(*contents);
    return to->Close();
}

bool IsPrinterDevice(std::string_view name) {
    static constexpr const char* devices[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
    std::string upper = DeviceName(name);
    for (const char* device : devices)
        if (upper == device) return true;
    return false;
}

std::unique_ptr<DosFile> OpenPrinter(std::string_view device, FileType type) {
    if (!IsPrinterDevice(device)) return nullptr;
    std::string name = DeviceName(device);
    const char* value = std::getenv(("KOLVARAN_" + name).c_str());
    auto impl = std::make_unique<DosFile::Impl>();
    impl->mode = FileMode::Append;
    impl->text = type == FileType::Text;
    std::string command;
    if (value != nullptr && *value == '|') {
        command = value + 1;
    } else if (value != nullptr && *value != '\0') {
        impl->stream = std::fopen(value, "ab");
    } else if (name.compare(0, 3, "LPT") == 0 && OnPath("lp")) {
        command = "lp";
    }
    if (!command.empty()) {
        // A printer command that ends early must fail the write, not end the program.
        signal(SIGPIPE, SIG_IGN);
        impl->stream = popen(command.c_str(), "w");
        impl->pipe = impl->stream != nullptr;
    }
    if (impl->stream == nullptr) return nullptr;
    return std::unique_ptr<DosFile>(new DosFile(std::move(impl)));
}

}  // namespace platform
