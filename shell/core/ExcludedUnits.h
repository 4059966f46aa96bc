#pragma once
// The built-in list of units that the workbench never processes: the runtime
// unit of instrumented programs, the post-mortem unit, and the units of the
// IDE's class library and of the operating-system interface. The settings start
// from it until "ExcludeUnits" holds the user's own list.

#include <string>

// The names in lower case, separated by single blanks, with one blank before the
// first and one after the last, so that " name " finds a whole name.
const std::string& DefaultExcludedUnits();
