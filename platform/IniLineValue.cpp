/*
 * Reads and rewrites INI text line by line, naming keys the way QSettings does. ReadIniLine
 * classifies one line under the key of the current section. IniLineValue scans a whole file with
 * it and keeps the last match. EditedIniText applies its edits in turn to a list of lines that
 * keep their own line ends, then joins the lines again, so lines no edit touches come back byte
 * for byte. CutAtSemicolon and HandWrittenText interpret a value taken from such a line.
 */
#include "platform/IniLineValue.h"

#include <QFile>

namespace {

// The lines of `text`, each with its line end.
std::vector<QByteArray> linesOf(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // A last line without '\n' runs to the end: "a=1\nb=2" gives "a=1\n" then "b=2", and empty
        // text gives no lines.
        end = end < 0 ? text.size() : end + 1;
        lines.push_back(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray withoutLineEnd(const QByteArray& line) {
    QByteArray bare = line;
    while (bare.endsWith('\n') || bare.endsWith('\r'))
        bare.chop(1);
    return bare;
}

QString sectionName(const QString& header) {
    // Qt's [General] section holds the keys that have no group, so it maps to the empty section
    // key.
    return header == "General" ? QString() : header;
}

}  // namespace

TIniLine ReadIniLine(const QByteArray& bytes, const QString& section) {
    const QString line = QString::fromUtf8(bytes).trimmed();
    TIniLine read;
    if (line.startsWith('[') && line.endsWith(']')) {
        read.header = true;
        read.key = sectionName(line.mid(1, line.size() - 2).trimmed());
        return read;
    }
    if (line.startsWith(';') || line.startsWith('#')) return read;
    // The position is taken in the raw bytes, not in the trimmed text, so callers can cut the
    // original line at it; a blank name before '=' means the line sets nothing.
    const qsizetype equals = bytes.indexOf('=');
    if (equals < 0 || QString::fromUtf8(bytes.left(equals)).trimmed().isEmpty()) return read;
    read.equals = equals;
    read.key = QString::fromUtf8(bytes.left(equals)).trimmed().replace('\\', '/');
    // Together with the backslash rule this joins the groups: "B\C=" under [A] gives the key
    // "A/B/C".
    if (!section.isEmpty()) read.key = section + '/' + read.key;
    return read;
}

std::optional<QString> IniLineValue(const QString& iniPath, const QString& key) {
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<QString> found;
    QString section;
    // Splitting on '\n' leaves a '\r' at the end of CRLF lines; the trimming of the key and of the
    // value drops it.
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const TIniLine line = ReadIniLine(bytes, section);
        // A header replaces the section for the lines after it, and a later matching line
        // overwrites found, so the last setting wins.
        if (line.header) section = line.key;
        if (line.equals >= 0 && line.key == key)
            found = QString::fromUtf8(bytes.mid(line.equals + 1)).trimmed();
    }
    return found;
}

QByteArray EditedIniText(const QByteArray& text, const std::vector<TIniEdit>& edits) {
    std::vector<QByteArray> lines = linesOf(text);
    bool changed = false;
    // Added lines copy the file's line end: any "\r\n" in the text makes every added line end in
    // "\r\n".
    const QByteArray lineEnd = text.contains("\r\n") ? "\r\n" : "\n";
    // A last line without a line end gets one, so that a line appended after it does not join it;
    // this alone does not mark the text changed.
    if (!lines.empty() && !lines.back().endsWith('\n')) lines.back() += lineEnd;
    for (const TIniEdit& edit : edits) {
        const QString section = sectionName(edit.section);
        bool set = false;
        // Where a new value of the section goes: after its last value, or
        // after its header when it holds none; -1 while no header was met.
        qsizetype place = -1;
        QString current;
        bool anyHeader = false;
        // i advances only when no line was erased, so the line that moved up into place i is read
        // next.
        for (qsizetype i = 0; i < qsizetype(lines.size());) {
            const TIniLine line = ReadIniLine(withoutLineEnd(lines[i]), current);
            if (line.header) {
                current = line.key;
                anyHeader = true;
                if (current == section && place < 0) place = i + 1;
            } else if (line.equals >= 0 && current == section && (anyHeader || section.isEmpty())) {
                place = i + 1;
            }
            if (line.equals >= 0 && line.key == edit.key) {
                set = true;
                // With onlyWhenMissing the first existing line ends the search; set still stops
                // the edit from adding a line.
                if (edit.onlyWhenMissing) break;
                changed = true;
                if (edit.line.isEmpty()) {
                    lines.erase(lines.begin() + i);
                    // Erasing a line above the insertion point moves that point up by one.
                    if (place > i) --place;
                    continue;
                }
                // The name keeps its spelling; the value is the one written.
                const qsizetype equals = edit.line.indexOf('=');
                // The existing bytes before '=' stay and everything from '=' on is replaced: the
                // edit "name=5" on the line "  Name =3" gives "  Name =5".
                lines[i] = lines[i].left(line.equals) + edit.line.mid(equals) + lineEnd;
            }
            ++i;
        }
        // Removing a key that is not present adds nothing.
        if (set || edit.line.isEmpty()) continue;
        changed = true;
        const QByteArray added = edit.line + lineEnd;
        if (place >= 0) {
            lines.insert(lines.begin() + place, added);
        } else if (section.isEmpty()) {
            // Qt puts the section of the key itself first.
            const bool more = !lines.empty();
            lines.insert(lines.begin(), {"[General]" + lineEnd, added});
            if (more) lines.insert(lines.begin() + 2, lineEnd);
        } else {
            // A blank line separates the new section from the existing text; empty text starts
            // directly with the header.
            if (!lines.empty()) lines.push_back(lineEnd);
            lines.push_back("[" + edit.section.toUtf8() + "]" + lineEnd);
            lines.push_back(added);
        }
    }
    // Unchanged input comes back as the very same bytes, even when a line end was added to its
    // last line above.
    if (!changed) return text;
    QByteArray edited;
    for (const QByteArray& line : lines)
        edited += line;
    return edited;
}

bool CutAtSemicolon(const QString& lineValue) {
    bool quoted = false;
    for (const QChar c : lineValue) {
        // Each double quote toggles the quoted state, so in "a;b";c the first ';' is quoted and
        // the second one counts.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) return true;
    }
    return false;
}

QString HandWrittenText(const QString& lineValue) {
    const QString byteArray = QStringLiteral("@ByteArray(");
    // The prefix and the closing parenthesis are both stripped: "@ByteArray(x,y)" gives "x,y", and
    // a value that does not end in ')' stays whole.
    if (lineValue.startsWith(byteArray) && lineValue.endsWith(')'))
        return lineValue.mid(byteArray.size(), lineValue.size() - byteArray.size() - 1);
    return lineValue;
}
