#pragma once
// The text of a value exactly as its line in an INI file has it. QSettings
// reads an unquoted text holding a comma ("a, b") as a list of texts and
// drops the blanks after the commas; a value written by hand means the line
// as written, which this reads back.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

// What one line of an INI file is, read as QSettings reads it.
struct TIniLine {
    bool header = false;  // a "[Section]" line
    // For a header, the section it opens ("" for "General"); for a line that
    // sets a value, QSettings' name of the value ("Group/Name"); else empty.
    QString key;
    qsizetype equals = -1;  // the position of "=" in a line that sets a value
};
// Reads `line` (without its line end) under `section` (the key of the last
// header, "" before any).
TIniLine ReadIniLine(const QByteArray& line, const QString& section);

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

// One change to the text of an INI file: the value `key` set to `line`
// ("Name=value" as QSettings writes it under "[`section`]"), or removed when
// `line` is empty. With `onlyWhenMissing` a value the text already sets stays.
struct TIniEdit {
    QString key;
    QString section;
    QByteArray line;
    bool onlyWhenMissing = false;
};
// `text` with `edits` made to it. Every line that no edit names stays as it
// was, byte for byte (comments, hand-written values and their order
// included); a value set anew keeps the name as its line writes it and goes
// after the last value of its section (a section that is missing is added).
QByteArray EditedIniText(const QByteArray& text, const std::vector<TIniEdit>& edits);
