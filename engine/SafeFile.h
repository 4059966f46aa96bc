#pragma once
// The one careful path through which the engine writes a file of the user's
// (formatted units and includes, their backups, copied form files).
//
// Contract: at every moment the target holds either its complete old content
// or its complete new content, so that at no moment is neither the old nor the
// new text present. The new text goes to a temporary file created exclusively
// in the target's folder (with the old file's permissions when there is one)
// and is then renamed over the target. Nothing is forced to disk: the promise
// is against a failing or interrupted program, not against a power loss. A
// source of the user's that is a symbolic link and was read through it is
// written through to the file it names (TLinkAtTarget::WriteThrough); every
// other file (outputs in the results folder, backups, symbol files, pages,
// exports, records) never is: a link in its place is replaced by the file
// itself, so that nothing the link names is touched. Every
// failure throws std::runtime_error naming the file; the target is then as it
// was, and no temporary file is left behind. A backup is a hard link to the
// old content (a copy where the file system cannot link), made before the
// rename, so that the old text is never without a name.
//
// The temporary files are named ".<target>.wk<process>-<random>.tmp": the
// random part cannot be foreseen, and the pattern lets a later run recognise
// what a killed one left behind (RemoveStaleTemporaryFiles).

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The UTF-8 byte-order mark with which a file may begin.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The largest file any reader of the program takes in whole.
inline constexpr std::uintmax_t MaxReadFileSize = 256u * 1024 * 1024;

// One version of a file: the file it is (device and inode), its size and the
// moment of its last change, to the nanosecond. A file written again, replaced
// or swapped for another between two looks is another version.
struct TFileVersion {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    time_t ModifiedSeconds = 0;
    long ModifiedNanoseconds = 0;
    bool operator==(const TFileVersion&) const = default;
};

// The version of the file `path` names now (a link followed); nothing when
// there is no such file.
std::optional<TFileVersion> VersionOf(const std::string& path);

// Thrown instead of replacing a file that changed since it was read: the
// user's newer text stays as it is.
struct TFileChangedError : std::runtime_error {
    explicit TFileChangedError(const std::string& file);
};

// What a writer does with a symbolic link in its target's place.
enum class TLinkAtTarget {
    // A file the program makes (an output in the results folder, a backup, a
    // page, an export, a record): the link is replaced by the file, and
    // whatever it names stays as it was.
    Replace,
    // A file of the user's that was read through the link (a source formatted
    // in place, a file the user saves): the file it names is written.
    WriteThrough,
};

// The whole content of `path`. Only a regular file is read: a folder, a FIFO,
// a device or a socket is refused at once (the file is opened without waiting
// for a writer and examined before any read), and so is a file larger than
// MaxReadFileSize. Never holds more than the size the file had when opened,
// plus a small margin for a file that grows meanwhile. Throws
// std::runtime_error ("Cannot read the file X", or why it is too large).
// With `version`, the version read goes there.
std::string ReadWholeFile(const std::string& path, TFileVersion* version = nullptr);

// `path` is a readable file whose content is exactly `bytes` (false for a
// missing or unreadable file). Reading a file back costs far less than
// replacing it, so a writer of derived files can leave an unchanged one alone.
bool FileHolds(const std::string& path, std::string_view bytes);

// Makes `bytes` the content of `target`; a symbolic link in its place is
// treated as `links` says. When `backup` is not empty and the target is a
// file, its old content becomes the content of `backup` (an older backup is
// replaced; a link in the backup's place is replaced, never followed). A
// target that does not exist yet is simply created.
void SafeWriteFile(const std::string& target, std::string_view bytes,
                   const std::string& backup = {}, TLinkAtTarget links = TLinkAtTarget::Replace);

// A file written piece by piece, with the promise of SafeWriteFile: the
// pieces go into a new temporary file beside the target (beside the file a
// link names, when the link is written through), and Commit puts it in place,
// the old content becoming `backup` when one is named. A writer that ends
// without Commit (a failure on the way) removes its temporary file; the
// target stays as it was. So a text made in pieces is never held whole.
struct TTemporaryFile;
class TSafeFileWriter {
  public:
    explicit TSafeFileWriter(const std::string& target,
                             TLinkAtTarget links = TLinkAtTarget::Replace);
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    void Write(std::string_view bytes);
    // With `unchanged`, the target is replaced only while it is still that
    // version (looked at before the backup and again just
    // before the rename); otherwise TFileChangedError, and nothing changed.
    // A user's file written through that has further names (hard links) is
    // not replaced but written over in place once its backup, a copy of its
    // own, is safely written, so that every name sees the new text.
    void Commit(const std::string& backup = {}, const TFileVersion* unchanged = nullptr);

  private:
    std::string Path;  // the file really written (a link followed)
    TLinkAtTarget Links;
    std::optional<mode_t> Mode;
    std::optional<mode_t> Ceiling;  // the permissions a backup made of a file of ours may keep
    std::unique_ptr<TTemporaryFile> Temporary;
};

// A name beside `target` for a temporary file of ours that nobody can foresee
// (and that RemoveStaleTemporaryFiles recognises), for a writer that creates
// the file itself; it must create it exclusively or rename a file onto it.
std::string TemporaryNameFor(const std::string& target);

// Removes what a killed run of the program left in `folder`: temporary files
// of our own pattern, older than this process, whose process no longer runs.
// Each folder is looked at once per process. Never throws.
void RemoveStaleTemporaryFiles(const std::string& folder);

// While it lives, every file this thread makes through the writers above (a
// copy, companion, backup, page or record: TLinkAtTarget::Replace) gets at
// most the permission bits that `source` has now, so that nothing written
// from a private source can be read by others; a file of the user's written
// through (TLinkAtTarget::WriteThrough) keeps its own. Ceilings nest, the
// inner one adding its limit; a source that cannot be looked at adds none.
class TPermissionCeiling {
  public:
    explicit TPermissionCeiling(const std::string& source);
    ~TPermissionCeiling();
    TPermissionCeiling(const TPermissionCeiling&) = delete;
    TPermissionCeiling& operator=(const TPermissionCeiling&) = delete;

  private:
    std::optional<mode_t> Previous;
};

// Takes from the file `file` (not a link) what the current permission ceiling
// does not allow: a file left as it was, because it already held the bytes
// to write, meets the ceiling as a new one would. Never throws.
void LimitPermissions(const std::string& file);

// Creates `folder` and every folder above it that is missing, each private to
// the user (0700, whatever the umask). Throws std::runtime_error.
void CreatePrivateFolders(const std::string& folder);

// Copies `source` over the derived file `target` (no backup; a link in the
// target's place is replaced, never followed).
void SafeCopyFile(const std::string& source, const std::string& target);
