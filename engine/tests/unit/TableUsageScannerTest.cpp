#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/TempFactory.h"
#include "engine/analyses/FormFileBinary.h"
#include "engine/analyses/FormFileText.h"
#include "engine/analyses/TableUsageScanner.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

using TEntries = std::vector<std::string>;

const std::string kFormFixtures = std::string(WK_ENGINE_FIXTURES) + "/forms/";

// An engine on a unit of its own in a fresh folder, its output at line 5.
class TableUsageScannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteTextFile(Unit, "unit Unit1; end.");
        Engine.SetFileName(Unit);
        // A finding names the file whose lines OutputLine counts, the output.
        Engine.OutFile = Unit;
        Engine.Writer.OutputLine = 4;
        Engine.WarningListbox = &Warnings;
    }

    // Copies a form fixture beside the unit.
    std::string FormFromFixture(const std::string& fixture) {
        // The form is always written as Unit1.dfm, the name that belongs to Unit1.pas in the same
        // folder.
        const std::string form = Folder / "Unit1.dfm";
        WriteTextFile(form, ReadTextFile(kFormFixtures + fixture));
        return form;
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Scans `form` and expects that nothing is written beside it and that the
    // temporary text form is gone again.
    void ScanLeavingNoTrace(const std::string& form) {
        // Takes the folder listing and the count of listed temporary files before the scan, so
        // that any leftover on disk or in the factory's list shows as a difference.
        const auto before = FolderEntries();
        const auto listed = TempFactory.Files().size();
        Scanner.ScanDfmTables(form);
        EXPECT_EQ(FolderEntries(), before);
        EXPECT_EQ(TempFactory.Files().size(), listed);
    }

    TTempFolder Folder;
    const std::string Unit = Folder / "Unit1.pas";
    TPasPPrint Engine;
    TRecordingWarningList Warnings;
    // Members are built in declaration order, so Folder comes before Unit and Engine exists before
    // Scanner is constructed from it.
    TTableUsageScanner Scanner{Engine};
};

TEST_F(TableUsageScannerTest, SqlTexts) {
    const struct {
        const char* sql;
        TEntries tables;
    } cases[] = {
        {"select * from Customers join Orders on x = y", {"CUSTOMERS", "ORDERS"}},
        {"SELECT a FROM Customers, Orders", {}},
        {"select x from T where y in (select y from Orders)", {"T"}},
        {"insert into Log(a) values (1)", {}},
        {"insert into Log values (1); update Stock set n = 1", {"LOG", "STOCK"}},
        {"create table dbo.[New_Items] (id int)", {"DBO.[NEW_ITEMS]"}},
        {"select *\r\nfrom\tLines", {"LINES"}},
        {"select 1 from ", {}},
        {"from 1Bad", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Cleared so that each case is compared only with its own entries.
        Engine.TableUsage.clear();
        Scanner.ScanSqlText(c.sql);
        TEntries expected;
        for (const std::string& table : c.tables)
            expected.push_back(table + "," + Unit + ",5");
        EXPECT_EQ(Engine.TableUsage, expected) << c.sql;
    }
}

TEST_F(TableUsageScannerTest, OneEntryPerTableAndFile) {
    Scanner.AddTableUsage("Customers");
    Engine.Writer.OutputLine = 9;
    Scanner.AddTableUsage("CUSTOMERS");
    const std::string other = Folder / "Unit2.pas";
    WriteTextFile(other, "unit Unit2; end.");
    Engine.SetFileName(other);
    Engine.OutFile = other;
    Scanner.AddTableUsage("customers");
    EXPECT_EQ(Engine.TableUsage,
              (TEntries{"CUSTOMERS," + Unit + ",5", "CUSTOMERS," + other + ",10"}));
}

// The fixture's text form and the resource form made from it give the same
// tables at the same lines of the text form, the SQL list's last item too.
TEST_F(TableUsageScannerTest, FormFileInBothForms) {
    const std::string form = FormFromFixture("Orders.dfm");
    const std::string text = ReadTextFile(form);
    // The resource form is made from the text form, and both are written to the same path in turn.
    // Either way, the expected lines are those of the text form.
    const std::string binary = WriteFormBinary(ReadFormText(text));
    // Bit 0 of Anomalies turns on the active-dataset warning; the next test leaves it off and
    // expects no warning.
    Engine.Anomalies.set(0);
    for (const std::string& content : {text, binary}) {
        WriteTextFile(form, content);
        Engine.TableUsage.clear();
        Warnings.Lines.clear();
        ScanLeavingNoTrace(form);
        const auto entry = [&form](const char* table, int line) {
            return std::string(table) + "," + form + "," + std::to_string(line);
        };
        EXPECT_EQ(Engine.TableUsage,
                  (TEntries{entry("ARCHIVE", 3), entry("ORDERS", 8), entry("CUSTOMERS", 9),
                            entry("PAYMENTS", 11), entry("STOCK", 12), entry("CUSTOMER.DB", 15)}));
        ASSERT_EQ(Warnings.Lines.size(), 1u) << Warnings.AllText();
        EXPECT_EQ(Warnings.Lines[0].first, form + ", 5: Query1: TQuery is active");
        EXPECT_EQ(Warnings.Lines[0].second, 5);
    }
    // After both scans the recording list is expected to report Shown as 2.
    EXPECT_EQ(Warnings.Shown, 2);
}

// Tables are still found, but with the anomaly bit off, Query1 being active is not reported.
TEST_F(TableUsageScannerTest, ActiveDatasetReportedOnlyWhenChecked) {
    ScanLeavingNoTrace(FormFromFixture("Orders.dfm"));
    EXPECT_FALSE(Engine.TableUsage.empty());
    EXPECT_TRUE(Warnings.Lines.empty()) << Warnings.AllText();
}

TEST_F(TableUsageScannerTest, UnreadableFormIsAWarning) {
    const std::string form = FormFromFixture("Broken.dfm");
    // A pre-existing entry must come through a failed scan unchanged: an unreadable form adds
    // nothing and removes nothing.
    Engine.TableUsage = {"KEPT," + Unit + ",1"};
    ScanLeavingNoTrace(form);
    ASSERT_EQ(Warnings.Lines.size(), 1u);
    EXPECT_EQ(Warnings.Lines[0].first.rfind(form + ", 2: The form file was not scanned: ", 0), 0u)
        << Warnings.Lines[0].first;
    EXPECT_EQ(Engine.TableUsage, TEntries{"KEPT," + Unit + ",1"});

    // A truncated resource form, and afterwards the code is the file again.
    const std::string bytes = WriteFormBinary(ReadFormText("object A: T\n  S = 'x'\nend\n"));
    // The last three bytes are cut off so that the resource form ends early.
    WriteTextFile(form, bytes.substr(0, bytes.size() - 3));
    ScanLeavingNoTrace(form);
    EXPECT_EQ(Warnings.Lines.size(), 2u);
    Scanner.AddTableUsage("Later");
    EXPECT_EQ(Engine.TableUsage.back(), "LATER," + Unit + ",5");
}

// A form file that does not exist gives neither an entry nor a warning.
TEST_F(TableUsageScannerTest, MissingFormIsSkippedSilently) {
    ScanLeavingNoTrace(Folder / "Unit1.dfm");
    EXPECT_TRUE(Engine.TableUsage.empty());
    EXPECT_TRUE(Warnings.Lines.empty());
}

// The line (from 1) of `text` that holds `part`.
int LineHolding(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    return at == std::string::npos
               ? 0
               : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// SQL in a string constant, in SQL.Add calls and in a table-name assignment,
// found by the grammar during a database report, named with the output file
// and its lines; then the unit's form file, scanned by the engine's own
// scanner after the parse.
TEST(TableUsageInCode, GrammarReportsTablesWithTheirLines) {
    TTempFolder folder;
    InitScannerGlobals(folder.Path());
    const std::string source = folder / "src/unit1.pas";
    WriteTextFile(source,
                  "unit unit1;\ninterface\nimplementation\nconst\n"
                  "  Sel = 'select * from Customers';\n"
                  "procedure P;\nbegin\n  Query1.SQL.Clear;\n  Query1.SQL.Add('select name');\n"
                  "  Query1.SQL.Add('from Orders');\n  Table1.TableName := 'Parts';\nend;\nend.\n");
    WriteTextFile(folder / "src/unit1.dfm",
                  "object Form1: TForm1\n  object Table1: TTable\n    TableName = 'Stock'\n"
                  "  end\nend\n");
    TPasPPrint engine;
    TRecordingWarningList warnings;
    engine.WarningListbox = &warnings;
    // The database report makes the grammar record tables while it parses the unit.
    engine.InstrumentAction = tia_dbreport;
    engine.SetFileName(source);
    ASSERT_TRUE(engine.ParserExecute()) << warnings.AllText();
    const std::string output = ReadTextFile(engine.OutFile);
    // Lines are looked up in the written output file rather than the source, since the entries
    // name engine.OutFile.
    const auto entry = [&](const char* table, const char* literal) {
        return std::string(table) + "," + engine.OutFile + "," +
               std::to_string(LineHolding(output, literal));
    };
    EXPECT_EQ(
        engine.TableUsage,
        (TEntries{entry("CUSTOMERS", "'select * from Customers'"), entry("ORDERS", "'from Orders'"),
                  entry("PARTS", "'Parts'"), "STOCK," + (folder / "src/unit1.dfm") + ",3"}));
}

TEST(CopyFileDate, GivesTheTargetTheSourcesDate) {
    TTempFolder folder;
    const std::string source = folder / "a.pas";
    const std::string target = folder / "a.wks";
    WriteTextFile(source, "x");
    WriteTextFile(target, "y");
    // Moving the source 50 hours back makes a copied date distinguishable from the target's own
    // fresh date.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(50);
    fs::last_write_time(source, past);
    CopyFileDate(source, target);
    EXPECT_EQ(fs::last_write_time(target), past);
    // A missing target is neither an error nor created.
    EXPECT_NO_THROW(CopyFileDate(source, folder / "missing.wks"));
    EXPECT_FALSE(FileExists(folder / "missing.wks"));
}

}  // namespace
