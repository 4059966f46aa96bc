#pragma once
// The text of a value exactly as its line in an INI file has it. QSettings
// reads an unquoted text holding a comma ("a, b") as a list of texts and
// drops the blanks after the commas; a value written by hand means the line
// as written, which this reads back.

#include <optional>

#include <QString>

// The text after "=" (blanks around it removed) of the last line that sets
// `key` in the INI file `iniPath`. `key` is QSettings' name with "/" between
// the groups: "Group/Name" is set by "Name=" under "[Group]" or by
// "Group\Name=" under "[General]" (or before any section). Nothing when the
// file cannot be read or no line sets the key.
std::optional<QString> IniLineValue(const QString& iniPath, const QString& key);

// QSettings reads an unquoted ";" in a value as the start of a comment and
// keeps only the text before it ("FPC;UNIX" comes as "FPC"). True when
// `lineValue` (a line's text after "=", as IniLineValue gives it) holds a
// ";" outside double quotes, so that what QSettings read is cut short.
bool CutAtSemicolon(const QString& lineValue);
// The text that a hand-written `lineValue` means: the line as written, or
// what stands inside Qt's "@ByteArray(...)" form when it is written so.
QString HandWrittenText(const QString& lineValue);
