/*
 * Parses the tab-separated bilingual word-table format into entries and answers case-insensitive
 * keyed lookups over them. LoadWordTable reads the whole file as UTF-8 and hands it to
 * ParseWordTable. The parser splits lines, skips blanks and comments, requires exactly three
 * fields and passes both texts through unescape. Any malformed line aborts the whole parse through
 * fail, which throws with the source name and the one-based line number.
 */
#include "shell/core/WordTable.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <QFile>
#include <QStringList>

namespace {

// The letter after a backslash and the character it stands for.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {
    {u'n', u'\n'}, {u'r', u'\r'}, {u't', u'\t'}, {u'\\', u'\\'}};

// [[noreturn]] lets callers use fail() as the last statement of a branch without a following
// return.
[[noreturn]] void fail(const QString& sourceName, int lineNumber, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1, line %2: %3")
                                 .arg(sourceName)
                                 .arg(lineNumber)
                                 .arg(reason)
                                 .toStdString());
}

QString unescape(const QString& field, const QString& sourceName, int lineNumber) {
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            text += field[i];
            continue;
        }
        // The pre-increment steps onto the escape letter. Example: the field a\tb (a, backslash,
        // t, b) becomes the three characters a, tab, b, while a lone trailing backslash has no
        // letter to read.
        if (++i == field.size()) fail(sourceName, lineNumber, "a backslash ends the text");
        const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                          [&](const auto& pair) { return pair.first == field[i]; });
        if (escape == std::end(kEscapes)) {
            fail(sourceName, lineNumber, QStringLiteral("unknown escape \\%1").arg(field[i]));
        }
        text += escape->second;
    }
    return text;
}

}  // namespace

std::vector<TWordEntry> ParseWordTable(const QString& content, const QString& sourceName) {
    std::vector<TWordEntry> entries;
    // Splitting on line feed and then chopping a trailing carriage return accepts both LF and CRLF
    // files; a final newline yields an empty last line, which is skipped.
    const QStringList lines = content.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        // Skipped lines are still counted, so the reported number matches the line seen in an
        // editor.
        const int lineNumber = index + 1;
        // Empty parts are kept, so an empty English or German text still counts as a field, while
        // a stray tab inside a text gives four fields and fails.
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3) {
            fail(
                sourceName, lineNumber,
                QStringLiteral("%1 fields instead of name, English and German").arg(fields.size()));
        }
        if (fields[0].isEmpty()) fail(sourceName, lineNumber, "the name is empty");
        entries.push_back({fields[0],
                           {unescape(fields[1], sourceName, lineNumber),
                            unescape(fields[2], sourceName, lineNumber)}});
    }
    return entries;
}

std::vector<TWordEntry> LoadWordTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    }
    return ParseWordTable(QString::fromUtf8(file.readAll()), path);
}

QString TKeyedTexts::GetText(const QString& key, int language) const {
    // Keys are folded with toLower both here and in insert(), so "@Save" and "@save" are one
    // entry, and a later insert under the same folded key replaces the earlier one.
    const auto found = byFoldedKey_.constFind(key.toLower());
    if (found == byFoldedKey_.constEnd()) return key;
    const QString& text = found->texts.at(language);
    // Example: an empty German text with English "Open" gives "Open"; an empty English text stays
    // empty.
    return text.isEmpty() ? found->texts[kEnglish] : text;
}
