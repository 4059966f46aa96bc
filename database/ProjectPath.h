#pragma once
// The form in which project files are stored and compared: the canonical
// absolute path (symbolic links and "." / ".." resolved as far as the path
// exists), the stand-in for the network-wide form of a mapped drive. The same
// file reached by two ways thus finds the same project row.

#include <string>

// "" stays "".
std::string CanonicalProjectPath(const std::string& path);
