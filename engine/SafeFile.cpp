#include "engine/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/LargePages.h"

namespace fs = std::filesystem;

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

// The moment this process started (near enough: when the engine was loaded).
// A temporary file written before it cannot belong to this process.
const std::chrono::system_clock::time_point ProcessStart = std::chrono::system_clock::now();

constexpr std::string_view kTemporaryMark = ".wk";
constexpr std::string_view kTemporaryEnd = ".tmp";

// Sixteen hex digits nobody can foresee.
std::string RandomPart() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != sizeof value) {
        // Without the kernel's source the clock and the address space's
        // layout still keep the name out of a guesser's reach in practice.
        value = static_cast<std::uint64_t>(
                    std::chrono::steady_clock::now().time_since_epoch().count()) ^
                reinterpret_cast<std::uintptr_t>(&value);
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (char& digit : text) {
        digit = digits[value & 15];
        value >>= 4;
    }
    return text;
}

// The longest name a folder entry may have (Linux file systems: 255 bytes).
constexpr std::size_t kLongestName = NAME_MAX;

// ".<target name>.wk<process>-<random>.tmp", the target's name cut short
// where the whole would not fit into one folder entry: a file whose own name
// is as long as names may be still gets its temporary file. Only the end
// names the owner, so a cut name is recognised as well.
std::string TemporaryName(std::string_view targetName, pid_t process, std::string_view random) {
    const std::string tail = std::string(kTemporaryMark) + std::to_string(process) + "-" +
                             std::string(random) + std::string(kTemporaryEnd);
    std::string name(1, '.');
    name.append(targetName.substr(0, kLongestName - name.size() - tail.size()));
    name.append(tail);
    return name;
}

// A name beside `target` for a temporary file of ours that nobody can foresee.
std::string TemporaryNameBeside(const fs::path& target) {
    // Asked once: a forked child keeps the parent's number, and the clash
    // that may cause only costs another name too.
    static const pid_t process = ::getpid();
    return (target.parent_path() / TemporaryName(target.filename().native(), process, RandomPart()))
        .string();
}

constexpr int kNameAttempts = 100;

// The permission ceiling of this thread's writers (TPermissionCeiling).
thread_local std::optional<mode_t> CurrentCeiling;

// Creates a new file beside `target` that no other writer can have opened:
// O_EXCL fails for any existing name (a link included), so a clash only costs
// another name. `mode` is what the umask may still take from.
void CreateBeside(const fs::path& target, TTemporaryFile& temporary, mode_t mode = 0666) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryNameBeside(target);
        const int descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            temporary.Name = name;
            temporary.Descriptor = descriptor;
            return;
        }
        if (errno != EEXIST) Fail("Cannot create a temporary file for", target.string(), errno);
    }
    Fail("Cannot create a temporary file for", target.string(), EEXIST);
}

// Links `file` under a temporary name beside `target`; false where the file
// system cannot link. A name that exists (a link planted there included) is
// never touched: link() fails on it and another name is tried.
bool LinkBeside(const fs::path& file, const fs::path& target, TTemporaryFile& temporary) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryNameBeside(target);
        if (::link(file.c_str(), name.c_str()) == 0) {
            temporary.Name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// The process number in a temporary file's name of our pattern, or nothing.
std::optional<pid_t> TemporaryFileProcess(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kTemporaryEnd)) return std::nullopt;
    name.remove_suffix(kTemporaryEnd.size());
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
    const std::string_view random = name.substr(dash + 1);
    if (random.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
    const std::size_t mark = name.rfind(kTemporaryMark, dash);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view digits =
        name.substr(mark + kTemporaryMark.size(), dash - mark - kTemporaryMark.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(digits)));
}

// Whether the kernel's table shows `process` as a zombie: it has ended and
// only waits for its parent to collect it, so it can finish no file.
bool ProcessEnded(pid_t process) {
    const std::string stat = "/proc/" + std::to_string(process) + "/stat";
    const int descriptor = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    char line[512];
    const ssize_t length = ::read(descriptor, line, sizeof line - 1);
    ::close(descriptor);
    if (length <= 0) return false;
    // "pid (name) state ...": the name may hold blanks and parentheses, so
    // the state follows the last ")".
    const std::string_view text(line, std::size_t(length));
    const std::size_t close = text.rfind(')');
    return close != std::string_view::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool ProcessRuns(pid_t process) {
    return process != ::getpid() && (::kill(process, 0) == 0 || errno == EPERM) &&
           !ProcessEnded(process);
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

// Creates a new temporary file beside `target` to write it. `mode` gives the
// permissions; without one the process's defaults (0666 less the umask) apply.
// Either way `ceiling` limits them.
void OpenBeside(const fs::path& target, std::optional<mode_t> mode, TTemporaryFile& temporary,
                std::optional<mode_t> ceiling = std::nullopt) {
    const mode_t limit = ceiling.value_or(07777);
    CreateBeside(target, temporary, 0666 & limit);
    if (mode && ::fchmod(temporary.Descriptor, *mode & limit) != 0)
        Fail("Cannot set the permissions of", target.string(), errno);
}

// Closes the temporary file written for `target`; a failure (a full disk may
// show only here) is a failure to write it.
void CloseWritten(const fs::path& target, TTemporaryFile& temporary) {
    const int descriptor = temporary.Descriptor;
    temporary.Descriptor = -1;
    if (::close(descriptor) != 0) Fail("Cannot write", target.string(), errno);
}

// Writes `bytes` into a new temporary file beside `target`, with `mode` as in
// OpenBeside.
void WriteBeside(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode,
                 TTemporaryFile& temporary) {
    OpenBeside(target, mode, temporary);
    WriteAll(temporary.Descriptor, bytes, target.string());
    CloseWritten(target, temporary);
}

void RenameOver(TTemporaryFile& temporary, const fs::path& target) {
    if (::rename(temporary.Name.c_str(), target.c_str()) != 0)
        Fail("Cannot replace", target.string(), errno);
    temporary.Name.clear();
}

// Makes the current content of `file` the content of `backup`: a hard link to
// the same data, so that nothing is copied; where the file system cannot link,
// a copy. The link is made under a temporary name and renamed over the backup,
// which replaces whatever had that name (a symbolic link included) and never
// touches what it named. `file` stays as it is, so one of the two always holds
// the text.
void KeepAsBackup(const fs::path& file, const fs::path& backup, std::optional<mode_t> mode) {
    // Already one file under both names (a source rewritten in place since the
    // last backup was linked): nothing to keep, and renaming a link of it over
    // the backup would do nothing at all, leaving the link behind.
    struct stat kept {};
    struct stat current {};
    if (::lstat(backup.c_str(), &kept) == 0 && ::stat(file.c_str(), &current) == 0 &&
        kept.st_dev == current.st_dev && kept.st_ino == current.st_ino)
        return;
    TTemporaryFile temporary;
    if (!LinkBeside(file, backup, temporary))
        WriteBeside(backup, ReadWholeFile(file.string()), mode, temporary);
    RenameOver(temporary, backup);
}

// Makes a copy of the current content of `file` the content of `backup`, for
// a file that is about to be written over in place: a link would share the
// file and change with it. A backup that is a further name of the file loses
// that name by the rename.
void KeepCopyAsBackup(const fs::path& file, const fs::path& backup, std::optional<mode_t> mode) {
    TTemporaryFile temporary;
    WriteBeside(backup, ReadWholeFile(file.string()), mode, temporary);
    RenameOver(temporary, backup);
}

// How many names the file `file` has; 1 when it cannot be looked at.
nlink_t NamesOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_nlink : 1;
}

// Writes the content of the finished temporary file over `target` itself,
// which keeps its file (every name of it sees the new text) and its
// permissions.
void WriteOver(TTemporaryFile& temporary, const fs::path& target) {
    const TDescriptor from{::open(temporary.Name.c_str(), O_RDONLY | O_CLOEXEC)};
    if (from.Value < 0) Fail("Cannot read the new text of", target.string(), errno);
    const TDescriptor to{::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)};
    if (to.Value < 0) Fail("Cannot write", target.string(), errno);
    std::string buffer(1 << 20, '\0');
    off_t length = 0;
    for (;;) {
        const ssize_t got = ::read(from.Value, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot read the new text of", target.string(), errno);
        }
        WriteAll(to.Value, std::string_view(buffer.data(), std::size_t(got)), target.string());
        length += got;
    }
    if (::ftruncate(to.Value, length) != 0 || ::fsync(to.Value) != 0)
        Fail("Cannot write", target.string(), errno);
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
// or nothing yet); only a link written through or an unclear answer is
// followed further. A link that is replaced has no permissions to keep and no
// content to back up: what it names is not ours.
struct TWrittenFile {
    fs::path Path;
    std::optional<mode_t> Mode;
};

TWrittenFile WrittenFile(const std::string& target, TLinkAtTarget links) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) return {target, info.st_mode & 07777};
        if (!S_ISLNK(info.st_mode) || links == TLinkAtTarget::Replace)
            return {target, std::nullopt};
    } else if (errno == ENOENT || links == TLinkAtTarget::Replace) {
        return {target, std::nullopt};
    }
    fs::path resolved = ResolvedTarget(target);
    const std::optional<mode_t> mode = PermissionsOf(resolved);
    return {std::move(resolved), mode};
}

TFileVersion VersionFrom(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// Throws when `file` is no longer the version of `version`.
void RequireUnchanged(const fs::path& file, const TFileVersion* version) {
    if (version && VersionOf(file.string()) != *version) throw TFileChangedError(file.string());
}

}  // namespace

// A file that grows while it is read is read on by this much at most.
constexpr std::size_t kGrowthMargin = 64 * 1024;

std::optional<TFileVersion> VersionOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return VersionFrom(info);
}

TFileChangedError::TFileChangedError(const std::string& file)
    : std::runtime_error("The file " + file +
                         " changed while it was formatted; it was left as it is.") {}

std::string ReadWholeFile(const std::string& path, TFileVersion* version) {
    const auto fail = [&path] { throw std::runtime_error("Cannot read the file " + path); };
    // Without O_NONBLOCK a FIFO would wait here for a writer that never comes.
    TDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat info {};
    if (file.Value < 0 || ::fstat(file.Value, &info) != 0 || !S_ISREG(info.st_mode)) fail();
    if (version) *version = VersionFrom(info);
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    if (size > MaxReadFileSize)
        throw std::runtime_error("Cannot read the file " + path + ": it is larger than " +
                                 std::to_string(MaxReadFileSize / (1024 * 1024)) + " MB");
    std::string content;
    content.reserve(static_cast<std::size_t>(size) + kGrowthMargin);
    PreferLargePages(content.data(), content.capacity());
    content.resize(static_cast<std::size_t>(size) + kGrowthMargin);
    std::size_t length = 0;
    while (length < content.size()) {
        const ssize_t got = ::read(file.Value, content.data() + length, content.size() - length);
        if (got == 0) break;
        if (got < 0 && errno != EINTR) fail();
        if (got > 0) length += static_cast<std::size_t>(got);
    }
    // Still more after the margin: the file is being written meanwhile.
    if (length == content.size()) fail();
    // The unused margin is given back only where it is large beside the text:
    // giving it back copies the text.
    content.resize(length);
    if (kGrowthMargin > length / 16) content.shrink_to_fit();
    return content;
}

bool FileHolds(const std::string& path, std::string_view bytes) {
    TDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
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

void SafeWriteFile(const std::string& target, std::string_view bytes, const std::string& backup,
                   TLinkAtTarget links) {
    TSafeFileWriter writer(target, links);
    writer.Write(bytes);
    writer.Commit(backup);
}

TSafeFileWriter::TSafeFileWriter(const std::string& target, TLinkAtTarget links)
    : Links(links), Temporary(std::make_unique<TTemporaryFile>()) {
    TWrittenFile written = WrittenFile(target, links);
    Path = written.Path.string();
    if (links == TLinkAtTarget::Replace) Ceiling = CurrentCeiling;
    Mode = written.Mode;
    OpenBeside(Path, Mode, *Temporary, Ceiling);
    if (Mode && Ceiling) *Mode &= *Ceiling;
}

TSafeFileWriter::~TSafeFileWriter() = default;

void TSafeFileWriter::Write(std::string_view bytes) {
    WriteAll(Temporary->Descriptor, bytes, Path);
}

void TSafeFileWriter::Commit(const std::string& backup, const TFileVersion* unchanged) {
    // The new text is complete under its temporary name before anything else
    // changes; the old text keeps a name (target or backup) until the rename.
    CloseWritten(Path, *Temporary);
    RequireUnchanged(Path, unchanged);
    // A user's file of several names is written over in place, and only
    // where its old text has a backup of its own to fall back on.
    const bool over =
        Mode && !backup.empty() && Links == TLinkAtTarget::WriteThrough && NamesOf(Path) > 1;
    if (over) {
        KeepCopyAsBackup(Path, backup, Mode);
    } else if (Mode && !backup.empty()) {
        KeepAsBackup(Path, backup, Mode);
        // The old text an earlier version wrote may be more open than now allowed.
        if (Ceiling) LimitPermissions(backup);
    }
    // Looked at once more as late as possible: an editor may have saved the
    // user's text while the backup was made.
    RequireUnchanged(Path, unchanged);
    // The backup may have been the file's only further name.
    if (over && NamesOf(Path) > 1)
        WriteOver(*Temporary, Path);
    else
        RenameOver(*Temporary, Path);
}

TPermissionCeiling::TPermissionCeiling(const std::string& source) : Previous(CurrentCeiling) {
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) return;
    CurrentCeiling = (info.st_mode & 07777) & Previous.value_or(07777);
}

TPermissionCeiling::~TPermissionCeiling() {
    CurrentCeiling = Previous;
}

void LimitPermissions(const std::string& file) {
    if (!CurrentCeiling) return;
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const mode_t mode = info.st_mode & 07777;
    if ((mode & ~*CurrentCeiling) != 0) ::chmod(file.c_str(), mode & *CurrentCeiling);
}

void CreatePrivateFolders(const std::string& folder) {
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error)) return;
    fs::path path = fs::path(folder).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();  // "a/b/" is "a/b"
    if (path.has_parent_path() && path.parent_path() != path)
        CreatePrivateFolders(path.parent_path().string());
    if (::mkdir(path.c_str(), 0700) != 0) {
        if (errno == EEXIST && fs::is_directory(path, error)) return;
        Fail("Cannot create the folder", path.string(), errno);
    }
    // mkdir honours the umask; the folder must be the user's alone whatever it is.
    if (::chmod(path.c_str(), 0700) != 0)
        Fail("Cannot set the permissions of", path.string(), errno);
}

void SafeCopyFile(const std::string& source, const std::string& target) {
    SafeWriteFile(target, ReadWholeFile(source));
}

std::string TemporaryNameFor(const std::string& target) {
    return TemporaryNameBeside(target);
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    static std::mutex guard;
    static std::set<std::string> looked;
    {
        const std::lock_guard lock(guard);
        if (!looked.insert(folder).second) return;
    }
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return;
    const int descriptor = ::dirfd(listing);
    const auto started = ProcessStart.time_since_epoch();
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<pid_t> process = TemporaryFileProcess(entry->d_name);
        if (!process || ProcessRuns(*process)) continue;
        struct stat info {};
        if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            std::chrono::seconds(info.st_mtim.tv_sec) +
                    std::chrono::nanoseconds(info.st_mtim.tv_nsec) >=
                started)
            continue;
        ::unlinkat(descriptor, entry->d_name, 0);
    }
    ::closedir(listing);
}
