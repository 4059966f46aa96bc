#pragma once
// The profile tree as text for the text editor and as CSV for a spreadsheet,
// one line per node in tree order.
//   Text: two blanks per level, the node's text, a blank, its time ("n/a" for
//   a unit without entries).
//   CSV: the project, unit and routine stand in the first three columns and
//   the time always in the fourth; a field holding the separator, a quote or
//   a line end is quoted (quotes doubled).

#include <string>

#include <QLocale>

#include "runs/ProfileTree.h"

std::string ProfileTreeText(const TProfileTree& tree);
std::string ProfileTreeCsv(const TProfileTree& tree, char separator);
// ";" where the locale writes decimals with a comma, else ",".
char CsvSeparator(const QLocale& locale);
// `field` as one CSV field.
std::string CsvField(const std::string& field, char separator);
