#pragma once
// Lists kept in one setting as entries separated by ";" (the library path,
// the compiler symbols).

#include <string>
#include <vector>

// The entries of `list`, trimmed, without empty ones.
std::vector<std::string> SplitList(const std::string& list);

// `list` with each entry once, in the order of first appearance; a folder
// written with and without a closing "/" is the same entry.
std::string UniqueEntries(const std::string& list);
