#pragma once
// The project file and its companions as whole files: copying the support
// files of a project to another folder, and rewriting one unit's entry in a
// ".dpr" file. No window, no engine; the project manager calls these when the
// engine wrote the project or a unit into another folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Copies the support files ("__n_.qv", "*.res", "*.tlb", "*.dof", "*.dcr"
// overwriting; "*.inc", "FHistory.pas", "FHistory.dfm" only where the target
// has none) from the folder of `oldFile` to the folder of `newFile`. A name
// without a folder stands in `currentFolder`. Names match without regard to
// case; folders that are the same after canonicalisation copy nothing. A copy
// that fails is passed over: the support files are a convenience, never a
// reason to stop the job that moved the project.
void CopyProjectFiles(const std::string& oldFile, const std::string& newFile,
                      const std::string& currentFolder);

// `path` as the inside of a Pascal string literal: each single quote doubled.
std::string PascalStringContent(std::string_view path);

// The project text with the entry of the unit file named `key` (a lower-case
// file-name part such as "unit1.pas") pointing at `newPath`: on the first line
// that quotes the key, either bare ('unit1.pas') or after a folder ending in
// "\" or "/", the whole quoted path is replaced and every other byte is kept.
// nullopt when no line before the first line holding the word "begin" names
// the key.
std::optional<std::string> ReplaceDprEntry(std::string_view text, const std::string& key,
                                           const std::string& newPath);

// Rewrites the entry of `key` in `projectFile` to `newPath` through the file
// "<projectFile>.tmp", which is renamed over the project file, so that the
// project file is never missing nor half written; an entry that names the
// unit (the key's stem) without a file gets ` in '<newPath>'`. False, with
// the project file untouched and no ".tmp" left, when the entry is not found. Throws
// std::runtime_error when the file cannot be read or written (the project
// file then stays as it was).
bool RewriteDprEntry(const std::string& projectFile, const std::string& key,
                     const std::string& newPath);

// The project text with ` in '<path>'` added after the entry of `unitName`
// (a unit name, compared without regard to case) in the project's uses
// clause, for an entry that names no file; every other byte is kept. nullopt
// when the clause has no such entry (or it already names a file).
std::optional<std::string> AddDprEntryPath(std::string_view text, const std::string& unitName,
                                           const std::string& path);

// Makes the entry of each of `unitFiles` in `projectFile` name that file: a
// quoted path is replaced (as RewriteDprEntry does), an entry without one
// gets it; units the project file does not name are passed over. Written
// once, through "<projectFile>.tmp", and only when something changed. Throws
// std::runtime_error when the file cannot be written.
void PointDprEntriesAt(const std::string& projectFile, const std::vector<std::string>& unitFiles);
