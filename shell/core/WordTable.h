#pragma once
// The text format shared by the message catalogue and the windows' word lists:
// one entry a line, three fields separated by one tab (a name, the English
// text, the German text). Empty lines and lines that begin with "#" are skipped.
// Inside a text "\n" stands for a line feed, "\r" for a carriage return, "\t"
// for a tab and "\\" for a backslash; every other character stands for itself,
// so leading and trailing blanks belong to the text.

#include <array>
#include <vector>

#include <QHash>
#include <QString>

// The languages every text exists in; a language number indexes TWordEntry::texts.
inline constexpr int kLanguageCount = 2;
inline constexpr int kEnglish = 0;
inline constexpr int kGerman = 1;

struct TWordEntry {
    QString name;
    std::array<QString, kLanguageCount> texts;  // by language number
};

// Parses `content`; `sourceName` names the file in error messages. Throws
// std::runtime_error naming the file and line when a line does not hold exactly
// three fields or holds an unknown escape.
std::vector<TWordEntry> ParseWordTable(const QString& content, const QString& sourceName);

// Reads the UTF-8 file (or Qt resource) `path` and parses it. Throws
// std::runtime_error when it cannot be read or parsed.
std::vector<TWordEntry> LoadWordTable(const QString& path);

// Texts looked up by a key without regard to case. A lookup answers the text of
// the given language, the English one when that is empty, and the key itself
// when the key is unknown, so that a missing entry shows up on screen rather
// than as an empty box.
class TKeyedTexts {
  public:
    void insert(const TWordEntry& entry) { byFoldedKey_.insert(entry.name.toLower(), entry); }
    QString GetText(const QString& key, int language) const;

  private:
    QHash<QString, TWordEntry> byFoldedKey_;
};
