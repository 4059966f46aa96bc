#pragma once
// The one careful path through which the engine writes a file of the user's
// (formatted units and includes, their backups, copied form files).
//
// Contract: at every moment the target holds either its complete old content
// or its complete new content, so that at no moment is neither the old nor the
// new text present. The new text goes to a temporary file created exclusively
// in the target's folder (with the old file's permissions when there is one)
// and is then renamed over the target. Nothing is forced to disk: the promise
// is against a failing or interrupted program, not against a power loss. A target
// that is a symbolic link is written through to the file it names. Every
// failure throws std::runtime_error naming the file; the target is then as it
// was, and no temporary file is left behind. A backup is a hard link to the
// old content (a copy where the file system cannot link), made before the
// rename, so that the old text is never without a name.

#include <string>
#include <string_view>

// The UTF-8 byte-order mark with which a file may begin.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The whole content of `path`. Throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// `path` is a readable file whose content is exactly `bytes` (false for a
// missing or unreadable file). Reading a file back costs far less than
// replacing it, so a writer of derived files can leave an unchanged one alone.
bool FileHolds(const std::string& path, std::string_view bytes);

// Makes `bytes` the content of `target`. When `backup` is not empty and the
// target exists, the target's old content becomes the content of `backup` (an
// older backup is replaced). A target that does not exist yet is simply
// created.
void SafeWriteFile(const std::string& target, std::string_view bytes,
                   const std::string& backup = {});

// Copies `source` over `target` (no backup).
void SafeCopyFile(const std::string& source, const std::string& target);
