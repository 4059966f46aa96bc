/*
 * Tests the tab-separated word table, where each line holds a name, an English text and a German
 * text. ParseWordTable unescapes the texts and reports bad lines by file and line number.
 * LoadWordTable reads a UTF-8 file and throws if it is missing. TKeyedTexts looks texts up by
 * name.
 */
#include <stdexcept>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/core/WordTable.h"

namespace {

struct TableCase {
    const char* name;
    const char* content;
    std::vector<TWordEntry> expected;
};

// Texts are taken exactly as they stand between tabs, so blanks are kept; the escapes used are \n,
// \r, \t and \\, and the CR of a CRLF line end is dropped.
const TableCase kTables[] = {
    {"plain entry", "BtnOK\tOK\tOK\n", {{"BtnOK", {"OK", "OK"}}}},
    {"comments and empty lines skipped", "# a comment\n\n@a\tx\ty\n", {{"@a", {"x", "y"}}}},
    {"blanks at the ends belong to the text",
     "@file\tFile \t Datei\n",
     {{"@file", {"File ", " Datei"}}}},
    {"escapes", "@m\ta\\nb\\r\\nc\tx\\\\y\\tz\n", {{"@m", {"a\nb\r\nc", "x\\y\tz"}}}},
    {"CR LF line ends", "@a\tx\ty\r\n@b\tu\tv\r\n", {{"@a", {"x", "y"}}, {"@b", {"u", "v"}}}},
    {"empty German text kept empty", "@a\tx\t\n", {{"@a", {"x", ""}}}},
};

TEST(WordTable, ParsesEntries) {
    for (const TableCase& c : kTables) {
        const auto entries = ParseWordTable(QString::fromUtf8(c.content), "test");
        ASSERT_EQ(entries.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, c.expected[i].name) << c.name;
            EXPECT_EQ(entries[i].texts, c.expected[i].texts) << c.name;
        }
    }
}

TEST(WordTable, BadLinesNameFileAndLine) {
    const struct {
        const char* content;
        const char* message;
    } cases[] = {
        {"@a\tx\ty\n@b\tonly two\n", "list.txt, line 2: 2 fields"},
        {"@a\tx\ty\tz\n", "list.txt, line 1: 4 fields"},
        {"\tx\ty\n", "list.txt, line 1: the name is empty"},
        {"@a\tx\\q\ty\n", "list.txt, line 1: unknown escape \\q"},
        {"@a\tx\\\ty\n", "list.txt, line 1: a backslash ends the text"},
    };
    for (const auto& c : cases) {
        try {
            ParseWordTable(c.content, "list.txt");
            // ADD_FAILURE lets the loop go on, so each case reports on its own.
            ADD_FAILURE() << "no error for " << c.content;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(WordTable, LoadsUtf8FileAndReportsMissingOne) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("list.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("@about\tAbout\tÜber\n").toUtf8());
    file.close();
    const auto entries = LoadWordTable(path);
    ASSERT_EQ(entries.size(), 1u);
    // The file is read as UTF-8, so the non-ASCII German text survives intact.
    EXPECT_EQ(entries[0].texts[kGerman], QString("Über"));
    EXPECT_THROW(LoadWordTable(QDir(folder.path()).filePath("missing.txt")), std::runtime_error);
}

TEST(KeyedTexts, LooksUpCaseBlindFallsBackToEnglishAndAnswersUnknownKeys) {
    TKeyedTexts texts;
    texts.insert({"@Error", {"Error", "Fehler"}});
    // An empty German text falls back to the English one, and a key that is not stored is answered
    // with the key.
    texts.insert({"@only", {"English only", ""}});
    EXPECT_EQ(texts.GetText("@ERROR", kGerman), "Fehler");
    EXPECT_EQ(texts.GetText("@error", kEnglish), "Error");
    EXPECT_EQ(texts.GetText("@only", kGerman), "English only");
    EXPECT_EQ(texts.GetText("@missing", kGerman), "@missing");
}

}  // namespace
