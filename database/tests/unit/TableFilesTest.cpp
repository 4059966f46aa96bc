// Start-up of the data module on real files: creating missing tables, taking
// backups, and setting unreadable files aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "database/SqliteConnection.h"
#include "database/tests/support/DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each row reads "name|type|notnull". The table name is put straight into the SQL text, so it must
// be a plain name.
std::vector<std::string> ColumnsOf(const std::string& file, const std::string& table) {
    return QueryFile(file,
                     "SELECT name, type, \"notnull\" FROM pragma_table_info('" + table + "')");
}

// Sorted by name, so the expected lists below do not depend on the order in which the indexes were
// created.
std::vector<std::string> IndexesOf(const std::string& file, const std::string& table) {
    return QueryFile(
        file, "SELECT name, \"unique\" FROM pragma_index_list('" + table + "') ORDER BY name");
}

void AddNamedProject(TWK_Data& data, const std::string& name) {
    TRecord row = data.NewProjectRow();
    row.set("Project", name);
    row.set("ProjectFile", "/projects/" + name + ".dpr");
    data.AddProject(row);
}

// Counts straight from the file, without the data module, so backups can be read too.
int ProjectsIn(const std::string& file) {
    return std::stoi(QueryFile(file, "SELECT count(*) FROM Projects").front());
}

}  // namespace

TEST(TableFiles, FirstStartCreatesEveryTableWithItsColumnsIndexesAndSeedRows) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);

    // On a first start there are no earlier files, so there are no notices and the backup folder
    // is created empty.
    EXPECT_TRUE(data->notices().empty());
    EXPECT_TRUE(fs::is_directory(folder.file("backup")));
    EXPECT_TRUE(fs::is_empty(folder.file("backup")));
    EXPECT_EQ(ColumnsOf(folder.file("pdfuncs.cds"), "Functions"),
              (std::vector<std::string>{
                  "Project|INT32|1", "Module|VARCHAR(60)|0", "FuncName|VARCHAR(255)|0",
                  "FuncDate|DATE|0", "FuncCRC|VARCHAR(2)|0", "Programmer|VARCHAR(32)|0",
                  "Cyclomatic|INT32|0", "LOC|INT32|0", "Nesting|INT32|0", "Comments|INT32|0"}));
    EXPECT_EQ(ColumnsOf(folder.file("lookup.cds"), "Lookup"),
              (std::vector<std::string>{"LCode|VARCHAR(16)|1", "Project|INT32|0",
                                        "Lookup|VARCHAR(50)|1", "IsDefault|BOOLEAN|1"}));
    const auto projectColumns = ColumnsOf(folder.file("wickam.cds"), "Projects");
    // The table has 26 columns, checked here only at a few positions.
    ASSERT_EQ(projectColumns.size(), 26u);
    EXPECT_EQ(projectColumns[0], "Project|VARCHAR(40)|1");
    EXPECT_EQ(projectColumns[4], "ProjectFile|VARCHAR(255)|0");
    EXPECT_EQ(projectColumns[21], "PasWordStyle|INT16|0");
    EXPECT_EQ(projectColumns[25], "DataModShared|VARCHAR(255)|0");
    const auto bugColumns = ColumnsOf(folder.file("bugs.cds"), "Bugs");
    ASSERT_EQ(bugColumns.size(), 18u);
    EXPECT_EQ(bugColumns[4], "Description|VARCHAR(200)|1");
    EXPECT_EQ(bugColumns[8], "ReportedDate|DATETIME|0");

    EXPECT_EQ(IndexesOf(folder.file("wickam.cds"), "Projects"),
              (std::vector<std::string>{"IProject|1"}));
    EXPECT_EQ(IndexesOf(folder.file("bugs.cds"), "Bugs"),
              (std::vector<std::string>{"IPriority|0", "ISeverity|0", "IStatus|0"}));
    EXPECT_EQ(IndexesOf(folder.file("pdfuncs.cds"), "Functions"),
              (std::vector<std::string>{"IProject|1"}));
    EXPECT_EQ(IndexesOf(folder.file("lookup.cds"), "Lookup"),
              (std::vector<std::string>{"ILook|0"}));

    const auto seeds =
        QueryFile(folder.file("lookup.cds"),
                  "SELECT LCode, Project, Lookup, IsDefault FROM Lookup ORDER BY rowid");
    // The 13 seed rows in insertion order are seven Status values, five Severity values and one
    // People value. The first of each group is the default.
    ASSERT_EQ(seeds.size(), 13u);
    EXPECT_EQ(seeds[0], "Status|0|reported|1");
    EXPECT_EQ(seeds[6], "Status|0|not recreated|0");
    EXPECT_EQ(seeds[7], "Severity|0|crash|1");
    EXPECT_EQ(seeds[11], "Severity|0|suggestion|0");
    EXPECT_EQ(seeds[12], "People|0|Tester|1");
}

TEST(TableFiles, SeedRowsTakeTheActiveLanguage) {
    TTempDataFolder folder;
    // With German texts, the three default seed values are stored in German.
    OpenData(folder, false, TDataTexts::German());
    const auto seeds = QueryFile(folder.file("lookup.cds"),
                                 "SELECT Lookup FROM Lookup WHERE IsDefault = 1 ORDER BY rowid");
    EXPECT_EQ(seeds, (std::vector<std::string>{"gemeldet", "Absturz", "Tester"}));
}

TEST(TableFiles, EachStartBacksUpTheTablesAsThePreviousRunLeftThem) {
    TTempDataFolder folder;
    AddNamedProject(*OpenData(folder), "first");
    AddNamedProject(*OpenData(folder), "second");
    OpenData(folder);

    for (const char* name : {"wickam.cds", "bugs.cds", "pdfuncs.cds", "lookup.cds"})
        EXPECT_TRUE(fs::exists(folder.file(std::string("backup/") + name))) << name;
    // The third start backed up wickam.cds as the second run left it, so both the backup and the
    // live file hold the two projects.
    EXPECT_EQ(ProjectsIn(folder.file("backup/wickam.cds")), 2);
    EXPECT_EQ(ProjectsIn(folder.file("wickam.cds")), 2);
    // Only whole copies: no temporary file is left beside them.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folder.file("backup")), fs::directory_iterator()), 4);
}

TEST(TableFiles, ServerModeTakesNoBackupButKeepsItsPosts) {
    TTempDataFolder folder;
    OpenData(folder);
    // The first plain start found no files, so its backup stayed empty. The server-mode start
    // takes none either, yet its post reaches the file.
    AddNamedProject(*OpenData(folder, true), "server");
    EXPECT_TRUE(fs::is_empty(folder.file("backup")));
    EXPECT_EQ(ProjectsIn(folder.file("wickam.cds")), 1);
}

struct UnreadableCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> spoil;
};

TEST(TableFiles, AnUnreadableFileIsSetAsideReportedAndNeverBackedUp) {
    // The three cases spoil a file in three ways: text that is no database, a table with other
    // columns, and a file without the table at all.
    const UnreadableCase cases[] = {
        {"not a database", "bugs.cds",
         [](const std::string& path) { WriteTextFile(path, "this is no table file, just text"); }},
        {"other columns", "pdfuncs.cds",
         [](const std::string& path) {
             fs::remove(path);
             TSqliteConnection(path).exec("CREATE TABLE Functions (Something TEXT)");
         }},
        {"no table", "wickam.cds",
         [](const std::string& path) {
             fs::remove(path);
             TSqliteConnection(path).exec("CREATE TABLE Unrelated (x)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDataFolder folder;
        OpenData(folder);
        // The second start backs up the files the first one created.
        OpenData(folder);  // a good backup of every file now exists
        const std::string good = ReadTextFile(folder.file(std::string("backup/") + c.file));
        c.spoil(folder.file(c.file));
        const std::string spoiled = ReadTextFile(folder.file(c.file));

        // The third start renames the spoiled file with ".unreadable" and reports it in one
        // notice. The backup is not replaced by the spoiled copy, and a new table is created in
        // its place.
        const auto data = OpenData(folder);

        ASSERT_EQ(data->notices().size(), 1u);
        EXPECT_NE(data->notices()[0].find(folder.file(c.file)), std::string::npos);
        EXPECT_NE(data->notices()[0].find(".unreadable"), std::string::npos);
        EXPECT_EQ(ReadTextFile(folder.file(c.file) + ".unreadable"), spoiled);
        EXPECT_EQ(ReadTextFile(folder.file(std::string("backup/") + c.file)), good);
        EXPECT_TRUE(data->Projects().empty());  // the table was created anew and works
    }
}

TEST(TableFiles, AnEmptyDatabaseFileIsUsedAsItIs) {
    TTempDataFolder folder;
    TSqliteConnection(folder.file("bugs.cds")).exec("PRAGMA user_version = 0");
    const auto data = OpenData(folder);
    EXPECT_TRUE(data->notices().empty());
    EXPECT_FALSE(fs::exists(folder.file("bugs.cds.unreadable")));
    EXPECT_EQ(ColumnsOf(folder.file("bugs.cds"), "Bugs").size(), 18u);
}

TEST(TableFiles, ASecondUnreadableFileDoesNotReplaceTheFirst) {
    TTempDataFolder folder;
    OpenData(folder);
    WriteTextFile(folder.file("lookup.cds"), "first broken copy");
    OpenData(folder);
    WriteTextFile(folder.file("lookup.cds"), "second broken copy");
    OpenData(folder);

    // The second spoiled copy goes to ".unreadable.1", leaving the first as it was. lookup.cds is
    // created again with its 13 seed rows.
    EXPECT_EQ(ReadTextFile(folder.file("lookup.cds.unreadable")), "first broken copy");
    EXPECT_EQ(ReadTextFile(folder.file("lookup.cds.unreadable.1")), "second broken copy");
    EXPECT_EQ(QueryFile(folder.file("lookup.cds"), "SELECT count(*) FROM Lookup").front(), "13");
}

// The routine table of an earlier version, whose routine names held at most
// 60 characters: its rows stay, it takes longer names from then on, and the
// backup keeps the file as it was.
TEST(TableFiles, ARoutineTableOfAnEarlierVersionKeepsItsRowsAndTakesLongerNames) {
    TTempDataFolder folder;
    OpenData(folder);
    const std::string file = folder.file("pdfuncs.cds");
    fs::remove(file);
    {
        TSqliteConnection old(file);
        old.exec(
            "CREATE TABLE Functions (Project INT32 NOT NULL CHECK (Project BETWEEN -2147483648 "
            "AND 2147483647), Module VARCHAR(60) CHECK (length(Module) <= 60), FuncName "
            "VARCHAR(60) CHECK (length(FuncName) <= 60), FuncDate DATE, FuncCRC VARCHAR(2) CHECK "
            "(length(FuncCRC) <= 2), Programmer VARCHAR(32) CHECK (length(Programmer) <= 32), "
            "Cyclomatic INT32 CHECK (Cyclomatic BETWEEN -2147483648 AND 2147483647), LOC INT32 "
            "CHECK (LOC BETWEEN -2147483648 AND 2147483647), Nesting INT32 CHECK (Nesting "
            "BETWEEN -2147483648 AND 2147483647), Comments INT32 CHECK (Comments BETWEEN "
            "-2147483648 AND 2147483647))");
        old.exec(
            "CREATE UNIQUE INDEX IProject ON Functions (Project, Module, FuncName, FuncDate, "
            "FuncCRC)");
        old.exec(
            "INSERT INTO Functions VALUES (7, 'Old.pas', 'Kept', '2020-01-02', 'AB', 'someone', "
            "1, 2, 3, 4)");
    }
    // The old columns are read before the start that changes them, for the comparisons below.
    const auto oldColumns = ColumnsOf(file, "Functions");

    const auto data = OpenData(folder);
    EXPECT_TRUE(data->notices().empty());
    // The backup holds the old layout and the live file a new one. The old row and the unique
    // IProject index remain.
    EXPECT_EQ(ColumnsOf(folder.file("backup/pdfuncs.cds"), "Functions"), oldColumns);
    EXPECT_NE(ColumnsOf(file, "Functions"), oldColumns);
    EXPECT_EQ(QueryFile(file, "SELECT * FROM Functions"),
              std::vector<std::string>{"7|Old.pas|Kept|2020-01-02|AB|someone|1|2|3|4"});
    EXPECT_EQ(IndexesOf(file, "Functions"), std::vector<std::string>{"IProject|1"});
    const std::string longName(200, 'N');
    // A routine name of 200 characters, beyond the old 60, is now accepted.
    TSqliteConnection(file).exec("INSERT INTO Functions VALUES (7, 'Old.pas', '" + longName +
                                 "', '2020-01-02', 'AB', 'someone', 1, 2, 3, 4)");
    EXPECT_EQ(QueryFile(file, "SELECT length(FuncName) FROM Functions ORDER BY 1"),
              (std::vector<std::string>{"4", "200"}));
    // Another start on the widened table keeps both rows, so it is not taken for a layout of its
    // own that must be set aside.
    OpenData(folder);
    EXPECT_EQ(QueryFile(file, "SELECT count(*) FROM Functions"), std::vector<std::string>{"2"})
        << "a widened table opens as it is";
}
