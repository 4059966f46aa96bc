#pragma once
// The built-in list of units that the workbench never processes: the runtime
// unit of instrumented programs, the post-mortem unit, and the units of the
// IDE's class library and of the operating-system interface. The settings start
// from it until "ExcludeUnits" holds the user's own list.

#include <optional>
#include <string>
#include <vector>

// The names in lower case, separated by single blanks, with one blank before the
// first and one after the last, so that " name " finds a whole name.
const std::string& DefaultExcludedUnits();

// The names of an "ExcludeUnits" text, in its order.
std::vector<std::string> SplitExcludedUnits(const std::string& units);
// The "ExcludeUnits" text of `names`: a blank, then each name followed by a
// blank (a single blank when there is none).
std::string JoinExcludedUnits(const std::vector<std::string>& names);
// The unit name of a chosen file: its name without folder and extension, in
// lower case; nullopt when that is no Pascal identifier (dotted names allowed).
std::optional<std::string> UnitNameOfFile(const std::string& file);
