#pragma once
// Copies a unit of a source tree that must only be read (the Free Pascal
// sources of the system) into a folder of the test's own, together with the
// include files it names, and theirs, each at the same place relative to the
// tree's root, so that the engine finds them beside the copy and formats
// nothing but copies.

#include <string>
#include <vector>

// Copies `unitFile` (below `root`) and the files that its {$I name} and
// {$INCLUDE name} directives name, looked up beside the file that names them
// ignoring letter case (as the engine does), into `target`. Returns the
// copy's path. Includes that lie outside `root`, are named by an absolute
// path or do not exist are left out.
std::string CopyWithIncludes(const std::string& root, const std::string& unitFile,
                             const std::string& target);

// The file names that the include directives of `text` name, as written.
std::vector<std::string> IncludedNames(const std::string& text);
