#pragma once
// The texts the database module writes into rows (the lookup table's seed
// values, a new bug's description, a new project's name) and the column titles
// of its lists, in one language. The shell picks the language; rows keep the
// language they were written in.

#include <array>
#include <map>
#include <string>

struct TDataTexts {
    std::array<std::string, 7> Status;          // "@Status1".."@Status7"
    std::array<std::string, 5> Severity;        // "@Severity1".."@Severity5"
    std::string Description;                    // "@descr"
    std::string NoName;                         // "@noname" of the message catalogue
    std::map<std::string, std::string> Labels;  // column name -> title in lists

    // The title of a column, or the column's name when it has none.
    std::string label(const std::string& column) const;

    static TDataTexts English();
    static TDataTexts German();
};
