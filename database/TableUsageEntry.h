#pragma once
// One entry of the engine's table-usage list: the table name, the file and
// the 1-based line, separated by commas. A file name may hold commas itself,
// so the entry splits at its first and at its last comma. A line that is no
// number leaves the entry without a place to jump to.
//
// A form file (".dfm") is jumped to in its text form: the form is converted
// into a temporary file of its own (never beside the user's file), and the
// jump opens that at the recorded line.

#include <optional>
#include <string>

struct TTableUsageEntry {
    std::string Table;
    std::string File;
    std::string Line;  // as recorded

    // The line as a number, nullopt when it is none (or not positive).
    std::optional<int> LineNumber() const;
};

TTableUsageEntry ParseTableUsageEntry(const std::string& entry);

// Where the jump to `entry` goes: the file to open and its line. For a form
// file the text form is written into `tempFolder` first. nullopt when the
// line is no number or the form cannot be converted.
struct TTableUsageJump {
    std::string File;
    int Line = 0;
};
std::optional<TTableUsageJump> ResolveTableUsageJump(const TTableUsageEntry& entry,
                                                     const std::string& tempFolder);
