// Table-usage entries: the split at the first and last comma, lines that are
// no number, and the jump into a converted form file.

#include <gtest/gtest.h>

#include <filesystem>

#include "database/TableUsageEntry.h"
#include "database/tests/support/DataTestSupport.h"

// The test expects the split to use only the first and the last comma, so the path "/src/a,
// b,c.pas" keeps its inner commas. The line texts "x12", "" and "0" give no line number, so a zero
// line counts as none. "ALONE", which has no comma, is all table, with an empty file and line.
// Each failure message carries the entry text, so a failing row names itself.
TEST(TableUsageEntry, SplitsAtTheFirstAndTheLastComma) {
    struct TCase {
        std::string Entry, Table, File, Line;
        std::optional<int> Number;
    };
    const std::vector<TCase> cases{
        {"CUSTOMERS,main.pas,12", "CUSTOMERS", "main.pas", "12", 12},
        {"ORDERS,/src/a, b,c.pas,7", "ORDERS", "/src/a, b,c.pas", "7", 7},
        {"ITEMS,form.dfm,x12", "ITEMS", "form.dfm", "x12", std::nullopt},
        {"ITEMS,form.dfm,", "ITEMS", "form.dfm", "", std::nullopt},
        {"ITEMS,form.dfm,0", "ITEMS", "form.dfm", "0", std::nullopt},
        {"ALONE", "ALONE", "", "", std::nullopt},
    };
    for (const TCase& c : cases) {
        const TTableUsageEntry entry = ParseTableUsageEntry(c.Entry);
        EXPECT_EQ(entry.Table, c.Table) << c.Entry;
        EXPECT_EQ(entry.File, c.File) << c.Entry;
        EXPECT_EQ(entry.Line, c.Line) << c.Entry;
        EXPECT_EQ(entry.LineNumber(), c.Number) << c.Entry;
    }
}

TEST(TableUsageEntry, AFormFileOpensItsOwnTextCopyAndABrokenOneNothing) {
    TTempDataFolder folder;
    std::filesystem::create_directory(folder.file("tmp"));
    const std::string form = folder.file("Main.dfm");
    WriteTextFile(form,
                  "object Form1: TForm1\n  Caption = 'Main'\n  object Query1: TQuery\n"
                  "    TableName = 'CUSTOMERS'\n  end\nend\n");
    const auto jump =
        ResolveTableUsageJump(ParseTableUsageEntry("CUSTOMERS," + form + ",4"), folder.file("tmp"));
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->Line, 4);
    EXPECT_EQ(std::filesystem::path(jump->File).parent_path(), folder.file("tmp"));
    EXPECT_NE(ReadTextFile(jump->File).find("TableName = 'CUSTOMERS'"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Main.txt")));

    // A form whose Caption has no value gives no jump at all.
    WriteTextFile(folder.file("Broken.dfm"), "object Form1: TForm1\n  Caption = \n");
    EXPECT_FALSE(ResolveTableUsageJump(
        ParseTableUsageEntry("X," + folder.file("Broken.dfm") + ",2"), folder.file("tmp")));
    // A ".pas" entry is resolved with an empty folder, and the test expects its own path and line
    // back unchanged.
    const auto plain = ResolveTableUsageJump(ParseTableUsageEntry("X,/src/main.pas,12"), "");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->File, "/src/main.pas");
    EXPECT_EQ(plain->Line, 12);
}
