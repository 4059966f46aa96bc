// The project manager's operations on whole files: rewriting a unit's entry in
// the project file, moving the project with its support files, and the
// project summary.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PasPPrint.h"
#include "runs/ProjectFiles.h"
#include "runs/ProjectManager.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A project-file text and what an edit should make of it.
struct TEntryCase {
    const char* Name;
    std::string Before;
    std::string After;  // empty: the entry is not found
};

// The path that every case writes into the entry.
const std::string kNew = "/r/unit1.pas";

// `path` in single quotes, as the project file quotes it.
std::string Quoted(const std::string& path) {
    // No quote inside path is doubled, so this suits only paths without one.
    std::string quoted = "'";
    quoted += path;
    quoted += "'";
    return quoted;
}

// The entry is found by its file's base name, ignoring case, folders and whether the separators
// are slashes or backslashes. Only the quoted path changes; every other byte stays, line ends and
// non-UTF-8 text included. The search stops at the word begin, but not at a name that merely
// starts with it, and a name that only ends in the key does not match.
const TEntryCase kEntryCases[] = {
    {"bare name in another case",
     "program p;\nuses\n  Unit1 in 'UNIT1.PAS' {Form1};\nbegin\nend.\n",
     "program p;\nuses\n  Unit1 in '/r/unit1.pas' {Form1};\nbegin\nend.\n"},
    {"path with backslashes, CR LF kept",
     "program p;\r\nuses\r\n  Unit1 in 'src\\sub\\Unit1.pas';\r\nbegin\r\nend.\r\n",
     "program p;\r\nuses\r\n  Unit1 in '/r/unit1.pas';\r\nbegin\r\nend.\r\n"},
    {"path with slashes, a non-UTF-8 comment kept",
     "program p; { caf\xE9 }\nuses\n  A in 'a.pas',\n  Unit1 in '../old/unit1.pas';\nbegin\nend.\n",
     "program p; { caf\xE9 }\nuses\n  A in 'a.pas',\n  Unit1 in '/r/unit1.pas';\nbegin\nend.\n"},
    {"a unit named BeginUtils before the entry does not end the search",
     "program p;\nuses\n  BeginUtils in 'beginutils.pas',\n  Unit1 in 'unit1.pas';\nbegin\nend.\n",
     "program p;\nuses\n  BeginUtils in 'beginutils.pas',\n  Unit1 in "
     "'/r/unit1.pas';\nbegin\nend.\n"},
    {"an entry after begin is not found",
     "program p;\nuses\n  A in 'a.pas';\nbegin\n  x := 'unit1.pas';\nend.\n", ""},
    {"a longer name with the key as its end is not the entry",
     "program p;\nuses\n  MyUnit1 in 'myunit1.pas';\nbegin\nend.\n", ""},
};

}  // namespace

// Holds `edit` against each case's expected text (none: no entry found).
template <std::size_t N, typename TEdit>
void ExpectEntryCases(const TEntryCase (&cases)[N], TEdit edit) {
    // An empty After means the edit must return no value; otherwise the result must equal After
    // byte for byte.
    for (const TEntryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<std::string> result = edit(c.Before);
        if (c.After.empty()) {
            EXPECT_FALSE(result.has_value());
        } else {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, c.After);
        }
    }
}

// Each case replaces the path of the unit1.pas entry with kNew.
TEST(DprEntry, ReplacesExactlyTheQuotedPath) {
    ExpectEntryCases(kEntryCases, [](const std::string& text) {
        return ReplaceDprEntry(text, "unit1.pas", kNew);
    });
}

// The new path is written as a Pascal string literal, so its single quote becomes two.
TEST(DprEntry, DoublesAQuoteInTheNewPath) {
    const auto result =
        ReplaceDprEntry("uses\n  U in 'u.pas';\nbegin end.\n", "u.pas", "/home/o'neil/u.pas");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "uses\n  U in '/home/o''neil/u.pas';\nbegin end.\n");
}

// Entries without a file get one; the after-text is written out whole, so
// that every kept byte is checked.
const TEntryCase kAddedPathCases[] = {
    {"one entry among others, other entries kept",
     "program p;\r\nuses\r\n  A, Unit1, B;\r\nbegin\r\nend.\r\n",
     "program p;\r\nuses\r\n  A, Unit1 in '/r/unit1.pas', B;\r\nbegin\r\nend.\r\n"},
    {"the last entry, in another case", "program p;\nuses A,\n  UNIT1;\nbegin\nend.\n",
     "program p;\nuses A,\n  UNIT1 in '/r/unit1.pas';\nbegin\nend.\n"},
    {"comments, directives and strings naming the unit are passed over",
     "program p; { uses Unit1 }\n// Unit1\nuses (* Unit1, *) {$IFDEF X} A, {$ENDIF}\n  Unit1 "
     "{ the one };\nbegin\nend.\n",
     "program p; { uses Unit1 }\n// Unit1\nuses (* Unit1, *) {$IFDEF X} A, {$ENDIF}\n  Unit1 "
     "in '/r/unit1.pas' { the one };\nbegin\nend.\n"},
    {"an entry after a file literal with a quote in it",
     "program p;\nuses A in 'it''s.pas', Unit1;\nbegin\nend.\n",
     "program p;\nuses A in 'it''s.pas', Unit1 in '/r/unit1.pas';\nbegin\nend.\n"},
    {"an entry that names its file already", "program p;\nuses Unit1 in 'x.pas';\nbegin\nend.\n",
     ""},
    {"a dotted name that only ends like the unit", "program p;\nuses My.Unit1;\nbegin\nend.\n", ""},
    {"a unit not in the clause", "program p;\nuses A, B;\nbegin\n  Unit1;\nend.\n", ""},
    {"no uses clause before begin", "program p;\nbegin\n  uses Unit1;\nend.\n", ""},
};

// AddDprEntryPath inserts " in" and the quoted path after the unit name. An entry that already
// names a file, a dotted name, a name outside the clause or a clause only after begin gives no
// result.
TEST(DprEntry, AnEntryWithoutAFileGetsThePath) {
    ExpectEntryCases(kAddedPathCases,
                     [](const std::string& text) { return AddDprEntryPath(text, "Unit1", kNew); });
}

// Each test starts with a project in old/ naming Unit1 and Other by relative paths, and an empty
// new/ beside it. There are rows for both units plus gone.pas, which has no file.
class ProjectFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder.File("old"));
        fs::create_directories(folder.File("new"));
        WriteBytes(Old("p.dpr"), kProject);
        WriteBytes(Old("Unit1.pas"), "unit Unit1;\ninterface\nimplementation\nend.\n");
        WriteBytes(Old("Other.pas"), "unit Other;\ninterface\nimplementation\nend.\n");
        manager.OpenProject(Old("p.dpr"), {Old("Unit1.pas"), Old("Other.pas"), "gone.pas"}, false);
        // Problems and moves are recorded instead of shown, so tests can check both.
        manager.ReportProblem = [this](const std::string& key) { problems.push_back(key); };
        manager.ProjectMoved = [this](const std::string& file) { moved.push_back(file); };
    }

    std::string Old(const std::string& name) const { return folder.File("old/" + name); }
    std::string New(const std::string& name) const { return folder.File("new/" + name); }
    // A missing row throws, which fails the test with the file's name instead of returning a
    // dangling reference.
    const TProjectRow& RowOf(const std::string& file) const {
        for (const TProjectRow& row : manager.Rows)
            if (row.Module.ModuleFile == file) return row;
        throw std::runtime_error("no row for " + file);
    }

    // CR LF line ends, which a rewrite must keep.
    const std::string kProject =
        "program p;\r\nuses\r\n  Unit1 in 'Unit1.pas',\r\n  Other in "
        "'Other.pas';\r\nbegin\r\nend.\r\n";
    TTempFolder folder;
    TPasPPrint engine;
    TProjectManager manager{engine};
    std::vector<std::string> problems;
    std::vector<std::string> moved;
};

// UpdateDprEntry writes the full new path into the entry and leaves no p.dpr.tmp behind. It also
// moves the row to the new file, whose caption is relative to the project folder.
TEST_F(ProjectFilesTest, UpdateDprEntryRewritesTheFileAndTheRow) {
    WriteBytes(Old("unit1.res"), "res");
    manager.UpdateDprEntry(Old("Unit1.pas"), New("Unit1.pas"));
    EXPECT_EQ(ReadBytes(Old("p.dpr")), "program p;\r\nuses\r\n  Unit1 in " +
                                           Quoted(New("Unit1.pas")) +
                                           ",\r\n  Other in 'Other.pas';\r\nbegin\r\nend.\r\n");
    EXPECT_FALSE(fs::exists(Old("p.dpr.tmp")));
    EXPECT_EQ(RowOf(New("Unit1.pas")).Caption, "../new/Unit1.pas");
    EXPECT_EQ(ReadBytes(New("unit1.res")), "res");  // support files follow the unit
    EXPECT_TRUE(problems.empty());
}

// The entry without a file gets " in" and the quoted new path; the comma and Other after it are
// unchanged.
TEST_F(ProjectFilesTest, AnEntryWithoutItsFileGetsTheUnitsNewFile) {
    WriteBytes(Old("p.dpr"), "program p;\nuses\n  Unit1, Other;\nbegin\nend.\n");
    manager.UpdateDprEntry(Old("Unit1.pas"), New("Unit1.pas"));
    EXPECT_EQ(ReadBytes(Old("p.dpr")), "program p;\nuses\n  Unit1 in " + Quoted(New("Unit1.pas")) +
                                           ", Other;\nbegin\nend.\n");
    EXPECT_EQ(RowOf(New("Unit1.pas")).Caption, "../new/Unit1.pas");
    EXPECT_TRUE(problems.empty());
}

// Links planted where the rewrite once put its fixed temporary name, and in
// place of support files the move copies (overwritten or kept), lead nowhere.
TEST_F(ProjectFilesTest, PlantedLinksLeaveWhatTheyNameAlone) {
    const std::string victim = folder.File("victim.txt");
    WriteBytes(victim, "not yours");
    // A link at the old fixed temporary name points at victim; the rewrite must replace p.dpr
    // without writing through it.
    fs::create_symlink(victim, Old("p.dpr.tmp"));
    WriteBytes(Old("p.dof"), "dof");
    WriteBytes(Old("defs.inc"), "inc");
    fs::create_directories(folder.File("new"));
    // In the new folder, p.dof links to victim and defs.inc links to a file that does not exist.
    fs::create_symlink(victim, New("p.dof"));
    fs::create_symlink(folder.File("nothing-yet.txt"), New("defs.inc"));

    manager.UpdateDprEntry(Old("Unit1.pas"), New("Unit1.pas"));
    // The move copies p.dof over its link, which becomes a plain file, and keeps the existing
    // defs.inc. Neither victim nor the dangling link's target is written.
    manager.MoveProjectTo(New("p.dpr"));
    EXPECT_EQ(ReadBytes(victim), "not yours");
    EXPECT_TRUE(ReadBytes(Old("p.dpr")).find(Quoted(New("Unit1.pas"))) != std::string::npos);
    EXPECT_FALSE(fs::is_symlink(New("p.dof")));
    EXPECT_EQ(ReadBytes(New("p.dof")), "dof");
    EXPECT_TRUE(fs::is_symlink(New("defs.inc"))) << "a kept file is kept, link or not";
    EXPECT_FALSE(fs::exists(folder.File("nothing-yet.txt")));
}

// Other is missing from the uses clause, so the file stays byte for byte and no temporary remains.
// "@dpr_update" is reported once, and the row keeps its old file.
TEST_F(ProjectFilesTest, AUnitNotNamedBeforeBeginLeavesTheProjectFileAlone) {
    const std::string withoutOther =
        "program p;\r\nuses\r\n  Unit1 in 'Unit1.pas';\r\nbegin\r\nend.\r\n";
    WriteBytes(Old("p.dpr"), withoutOther);
    manager.UpdateDprEntry(Old("Other.pas"), New("Other.pas"));
    EXPECT_EQ(ReadBytes(Old("p.dpr")), withoutOther);
    EXPECT_FALSE(fs::exists(Old("p.dpr.tmp")));
    EXPECT_EQ(problems, std::vector<std::string>{"@dpr_update"});
    EXPECT_EQ(RowOf(Old("Other.pas")).Caption, "Other.pas");
}

// A .dpk package's contains clause is not rewritten and no problem is reported, yet the row takes
// the new file.
TEST_F(ProjectFilesTest, APackageIsLeftAloneButItsRowFollows) {
    const std::string package = "package k;\r\ncontains\r\n  Unit1 in 'Unit1.pas';\r\nend.\r\n";
    WriteBytes(Old("k.dpk"), package);
    manager.OpenProject(Old("k.dpk"), {Old("Unit1.pas")}, false);
    manager.UpdateDprEntry(Old("Unit1.pas"), New("Unit1.pas"));
    EXPECT_EQ(ReadBytes(Old("k.dpk")), package);
    EXPECT_EQ(manager.Rows.at(0).Module.ModuleFile, New("Unit1.pas"));
    EXPECT_TRUE(problems.empty());
}

// Formatting a file that is not one of the project's units (a unit of the same
// name from another folder, a file the project file names but the rows do not)
// touches neither the project file nor the rows, and asks nothing.
TEST_F(ProjectFilesTest, AFileThatIsNoUnitOfTheProjectLeavesTheProjectAlone) {
    const std::string withExtra =
        "program p;\nuses\n  Unit1 in 'Unit1.pas',\n  Extra in 'extra.pas';\nbegin\nend.\n";
    WriteBytes(Old("p.dpr"), withExtra);
    fs::create_directories(folder.File("elsewhere"));
    WriteBytes(folder.File("elsewhere/Unit1.pas"),
               "unit Unit1;\ninterface\nimplementation\nend.\n");
    // A same-named unit in another folder, a unit the project file names but that has no row, and
    // a file that neither names.
    const struct {
        std::string Source;
        std::string Output;
    } kOthers[] = {{folder.File("elsewhere/Unit1.pas"), New("Unit1.pas")},
                   {Old("extra.pas"), New("extra.pas")},
                   {Old("Third.pas"), New("Third.pas")}};
    // Each call must leave both the project file and Unit1's row as they were.
    for (const auto& other : kOthers) {
        manager.UpdateDprEntry(other.Source, other.Output);
        EXPECT_EQ(ReadBytes(Old("p.dpr")), withExtra) << other.Source;
        EXPECT_EQ(RowOf(Old("Unit1.pas")).Caption, "Unit1.pas") << other.Source;
    }
    EXPECT_TRUE(problems.empty());
}

// The defs.inc already in new/ is kept, while the .DOF named after the project is overwritten.
// __n_.qv travels along, and notes.txt, not a support file, stays behind.
TEST_F(ProjectFilesTest, MovingTakesTheSupportFilesAndRebasesTheRows) {
    WriteBytes(Old("defs.inc"), "new inc");
    WriteBytes(New("defs.inc"), "kept inc");
    WriteBytes(Old("p.DOF"), "new dof");
    WriteBytes(New("p.DOF"), "old dof");
    WriteBytes(Old("__n_.qv"), "names");
    WriteBytes(Old("notes.txt"), "not a support file");
    manager.MoveProjectTo(New("p.dpr"));
    EXPECT_EQ(ReadBytes(New("defs.inc")), "kept inc");
    EXPECT_EQ(ReadBytes(New("p.DOF")), "new dof");
    EXPECT_EQ(ReadBytes(New("__n_.qv")), "names");
    EXPECT_FALSE(fs::exists(New("notes.txt")));
    // DprDir ends in a separator. Captions become relative to the new folder, the missing unit
    // keeps its parentheses, and ProjectMoved fires once with the new path.
    EXPECT_EQ(manager.DprFile, New("p.dpr"));
    EXPECT_EQ(manager.DprDir, folder.File("new/"));
    EXPECT_EQ(RowOf(Old("Unit1.pas")).Caption, "../old/Unit1.pas");
    EXPECT_EQ(RowOf(Old("gone.pas")).Caption, "(gone.pas)");  // a missing unit stays out of jobs
    EXPECT_EQ(moved, std::vector<std::string>{New("p.dpr")});
}

// The summary appends to what lines already holds: a "DPR" line with the project file, then one
// line per row. Each row line has the caption, a tab, then the branch text and the metric cells
// joined by dots. Row 0 shows 3 - 7 = 5, the count being 7 - 3 + 1, and its empty fourth metric
// leaves two dots together. The second row, with every field empty, shows five dots.
TEST_F(ProjectFilesTest, TheSummaryListsEveryRowWithItsColumns) {
    TProjectRow& row = manager.Rows.at(0);
    row.Instrumented = true;
    row.Module.FirstBranch = 3;
    row.Module.LastBranch = 7;
    row.Metrics = {"2", "1", "4", "", "9"};
    std::vector<std::string> lines{"before"};
    manager.AppendProjectInfo(lines);
    ASSERT_EQ(lines.size(), 1 + 1 + manager.Rows.size());
    EXPECT_EQ(lines[1], "DPR\t" + Old("p.dpr"));
    EXPECT_EQ(lines[2], "  " + row.Caption + "\t3 - 7 = 5.2.1.4..9");
    EXPECT_EQ(lines[3], "  " + manager.Rows.at(1).Caption + "\t.....");
}
