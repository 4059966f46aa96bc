#pragma once
// The project's ZIP archive: the units (and their forms) packed with deflate
// level 9 under names relative to the project folder.

#include <string>
#include <vector>

// The entry name of `file` in an archive of the project in `projectFolder`:
// the path relative to that folder with "/" separators; a file outside it
// keeps its path without the root and without any ".." part, so that no entry
// can point outside the folder it is extracted to.
std::string ZipEntryName(const std::string& file, const std::string& projectFolder);

// Packs those of `files` that exist into `archive` and answers how many were
// added. The archive is first written completely under a temporary name
// beside it and then renamed over an existing one, so that an old archive is
// replaced only by a complete new one. With no file to add nothing is
// written. Throws std::runtime_error when the archive cannot be written
// (an existing archive then stays as it was).
int WriteZipArchive(const std::string& archive, const std::vector<std::string>& files,
                    const std::string& projectFolder);
