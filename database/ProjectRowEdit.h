#pragma once
// Edits of one column of a project row, as the settings panel of the projects
// window makes them (the text of an edit, a check box, a list's choice). Each
// edit is posted at once: the row is on disk when the call returns.
//
// A text becomes the column's value by the column's type: "" is null, a
// number column takes a whole number and nothing else, a project file is
// stored in its canonical form (as the projects are looked up). A value that
// does not fit its column throws TDataError and leaves the row as it was.

#include <cstdint>
#include <string>

#include "database/Record.h"

class TWK_Data;

// The value that `text` stands for in the projects table's `column`.
TFieldValue ProjectColumnValue(const std::string& column, const std::string& text);

// Sets `column` of project `id` to `value` and posts the row; false when no
// project has that number.
bool PostProjectColumn(TWK_Data& data, std::int32_t id, const std::string& column,
                       TFieldValue value);
