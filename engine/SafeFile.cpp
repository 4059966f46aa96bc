#include "SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& file, int error) {
    throw std::runtime_error(what + " " + file + ": " + std::strerror(error));
}

// A file descriptor that is closed when it goes out of scope.
struct TDescriptor {
    int Value;
    explicit TDescriptor(int value) : Value(value) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() {
        if (Value >= 0) ::close(Value);
    }
};

// A temporary file that is closed and removed unless it was renamed into place.
struct TTemporaryFile {
    std::string Name;
    int Descriptor = -1;

    TTemporaryFile() = default;
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (Descriptor >= 0) ::close(Descriptor);
        if (!Name.empty()) ::unlink(Name.c_str());
    }
};

// Creates a new file beside `target` that no other writer can have opened:
// O_EXCL fails for any existing name, so a clash only costs another number.
void CreateBeside(const fs::path& target, TTemporaryFile& temporary) {
    static unsigned long counter = 0;
    // Asked once: a forked child keeps the parent's number, and the clash
    // that may cause only costs another number too.
    static const pid_t process = ::getpid();
    std::string stem = ".";
    stem += target.filename().string();
    stem += ".wk" + std::to_string(process) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name =
            (target.parent_path() / (stem + std::to_string(++counter) + ".tmp")).string();
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            temporary.Name = name;
            temporary.Descriptor = descriptor;
            return;
        }
        if (errno != EEXIST) Fail("Cannot create a temporary file for", target.string(), errno);
    }
    Fail("Cannot create a temporary file for", target.string(), EEXIST);
}

void WriteAll(int descriptor, std::string_view bytes, const std::string& target) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write", target, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Writes `bytes` into a new temporary file beside `target`. `mode` gives the
// permissions; without one the process's defaults (0666 less the umask) apply.
void WriteBeside(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode,
                 TTemporaryFile& temporary) {
    CreateBeside(target, temporary);
    if (mode && ::fchmod(temporary.Descriptor, *mode) != 0)
        Fail("Cannot set the permissions of", target.string(), errno);
    WriteAll(temporary.Descriptor, bytes, target.string());
    const int descriptor = temporary.Descriptor;
    temporary.Descriptor = -1;
    if (::close(descriptor) != 0) Fail("Cannot write", target.string(), errno);
}

void RenameOver(TTemporaryFile& temporary, const fs::path& target) {
    if (::rename(temporary.Name.c_str(), target.c_str()) != 0)
        Fail("Cannot replace", target.string(), errno);
    temporary.Name.clear();
}

// Makes the current content of `file` the content of `backup`: a hard link to
// the same data, so that nothing is copied; where the file system cannot link,
// a copy. `file` stays as it is, so one of the two always holds the text.
void KeepAsBackup(const fs::path& file, const fs::path& backup, std::optional<mode_t> mode) {
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
        Fail("Cannot replace the backup", backup.string(), errno);
    if (::link(file.c_str(), backup.c_str()) == 0) return;
    TTemporaryFile temporary;
    WriteBeside(backup, ReadWholeFile(file.string()), mode, temporary);
    RenameOver(temporary, backup);
}

// The file that writing `target` really changes: a symbolic link is followed.
fs::path ResolvedTarget(const std::string& target) {
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) return resolved;
    }
    return target;
}

std::optional<mode_t> PermissionsOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return info.st_mode & 07777;
}

// The file that writing `target` really changes, and its permissions when it
// exists. One look at the name itself settles the common cases (a plain file,
// or nothing yet); only a link or an unclear answer is followed further.
struct TWrittenFile {
    fs::path Path;
    std::optional<mode_t> Mode;
};

TWrittenFile WrittenFile(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) return {target, info.st_mode & 07777};
    } else if (errno == ENOENT) {
        return {target, std::nullopt};
    }
    fs::path resolved = ResolvedTarget(target);
    const std::optional<mode_t> mode = PermissionsOf(resolved);
    return {std::move(resolved), mode};
}

}  // namespace

// One read of the size the file has now; a file that grows meanwhile is read
// on to its end.
std::string ReadWholeFile(const std::string& path) {
    const auto fail = [&path] { throw std::runtime_error("Cannot read the file " + path); };
    TDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (file.Value < 0 || ::fstat(file.Value, &info) != 0 || S_ISDIR(info.st_mode)) fail();
    std::string content(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == content.size()) content.resize(content.size() * 2);
        const ssize_t got = ::read(file.Value, content.data() + length, content.size() - length);
        if (got == 0) break;
        if (got < 0 && errno != EINTR) fail();
        if (got > 0) length += static_cast<std::size_t>(got);
    }
    content.resize(length);
    return content;
}

bool FileHolds(const std::string& path, std::string_view bytes) {
    TDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (file.Value < 0 || ::fstat(file.Value, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) != bytes.size())
        return false;
    // One byte more than expected is asked for, so that a file that grew since
    // the size was taken does not pass as equal.
    std::string content(bytes.size() + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = ::read(file.Value, content.data() + length, content.size() - length);
        if (got == 0) break;
        if (got < 0 && errno != EINTR) return false;
        if (got > 0) length += static_cast<std::size_t>(got);
        if (length == content.size()) return false;
    }
    return std::string_view(content).substr(0, length) == bytes;
}

void SafeWriteFile(const std::string& target, std::string_view bytes, const std::string& backup) {
    const TWrittenFile written = WrittenFile(target);
    // The new text is complete under its temporary name before anything else
    // changes; the old text keeps a name (target or backup) until the rename.
    TTemporaryFile temporary;
    WriteBeside(written.Path, bytes, written.Mode, temporary);
    if (written.Mode && !backup.empty())
        KeepAsBackup(written.Path, ResolvedTarget(backup), written.Mode);
    RenameOver(temporary, written.Path);
}

void SafeCopyFile(const std::string& source, const std::string& target) {
    SafeWriteFile(target, ReadWholeFile(source));
}
