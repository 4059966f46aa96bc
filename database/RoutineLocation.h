#pragma once
// Where a routine of the metrics list stands in its unit's text. The engine
// writes the comment "{ <name> }" after the end of every routine it formats,
// so that comment marks the routine best; a unit that never went through the
// formatter has only the name itself, and its last occurrence is the body
// (declarations and forward headings come first). Letter case is ignored, as
// Pascal ignores it.

#include <optional>
#include <string>

// The 1-based line of the routine `funcName` in `text`, or nullopt when the
// name does not occur.
std::optional<int> FindRoutineLine(const std::string& text, const std::string& funcName);
