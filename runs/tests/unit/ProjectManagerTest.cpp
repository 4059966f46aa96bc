// The project manager's logic without a window: branch ranges read from unit
// texts, numbering that continues from unit to unit, the string scan, the
// scope check and database usage over several units, the completion scan,
// and the lookups.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "runs/ProjectManager.h"
#include "runs/RuntimeUnit.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A unit text, with the instrumented flag and the first and last branch that DetectBranchRange
// should read from it.
struct TRangeCase {
    const char* Name;
    std::string Text;
    TDetectedRange Expected;
};

// Two procedures and one if statement; the numbering test expects three branches from it. "%s"
// stands for the unit name.
const std::string kUnit =
    "unit %s;\ninterface\nimplementation\n"
    "procedure A;\nbegin\n  if x then y;\nend;\n"
    "procedure B;\nbegin\nend;\nend.\n";

// Puts name in place of the single "%s".
std::string UnitText(const std::string& name) {
    std::string text = kUnit;
    text.replace(text.find("%s"), 2, name);
    return text;
}

// Keeps each warning line and ignores the int argument, so tests can compare the texts.
class TRecordingWarnings : public IWarningList {
  public:
    void addLine(const std::string& text, int) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class ProjectManagerTest : public ::testing::Test {
  protected:
    // OverwritePAS is set, and the tests expect the unit files themselves to change. The list
    // gives u2 by its full path, u1 relative to the project, a unit with no file, and the runtime
    // unit, which gets no row.
    void SetUp() override {
        engine.Options.OverwritePAS = true;
        WriteBytes(folder.File("p.dpr"), "program p;\nuses\n  u1, u2;\nbegin\nend.\n");
        WriteBytes(folder.File("u1.pas"), UnitText("u1"));
        WriteBytes(folder.File("u2.pas"), UnitText("u2"));
        manager.OpenProject(folder.File("p.dpr"),
                            {folder.File("u2.pas"), "u1.pas", "missing.pas", "_Instr_.pas"}, false);
    }

    TTempFolder folder;
    TPasPPrint engine;
    TProjectManager manager{engine};
};

}  // namespace

// A text counts as instrumented once the runtime unit's name appears as code, in any case. The
// range runs from the first to the last number in __i_ probes after the line that names that unit.
// Probes are passed over when they sit in comments or strings, on that line, with numbers that
// cannot be read, or inside longer identifiers; __e_ is no probe. Spacing, case and line breaks
// inside a probe are allowed.
TEST(ProjectManagerRanges, AreReadFromTheProbesAfterTheRuntimeUnit) {
    const TRangeCase cases[] = {
        {"plain unit", "unit a;\n  __i_ (3);\n", {false, -1, -1}},
        {"runtime unit without probes", "uses\n  _Instr_;\n", {true, -1, -1}},
        {"first and last probe",
         "uses _INSTR_;\n  __i_ (58);\n__i_ (59); \n  __i_ (61);\n",
         {true, 58, 61}},
        {"a probe on the runtime unit's line is not counted",
         "uses _Instr_; __i_ (1);\n__i_ (2);\n",
         {true, 2, 2}},
        {"a number that cannot be read is passed over",
         "_instr_\n__i_ (x);\n__i_ (4);\n",
         {true, 4, 4}},
        {"probes as a formatter may space and case them",
         "uses _Instr_;\n  __i_(7);\n  __I_ ( 8 ) ;\n  __i_\n  (\n 9);\n__e_(9);\n",
         {true, 7, 9}},
        {"a probe's text in a comment or a string is none",
         "uses _Instr_;\n{ __i_ (1) }\n(* __i_ (2) *)\n// __i_ (3)\nS := '__i_ (4)';\n"
         "__i_ (5);\n",
         {true, 5, 5}},
        {"the runtime unit's name in a comment marks nothing",
         "{ _Instr_ }\n__i_ (2);\n",
         {false, -1, -1}},
        {"an identifier that only begins like a probe is none",
         "uses _Instr_;\n__i_x (3);\nA.__i_y(4);\n__i_ (5);\n",
         {true, 5, 5}},
    };
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDetectedRange range = DetectBranchRange(c.Text);
        EXPECT_EQ(range.Instrumented, c.Expected.Instrumented);
        EXPECT_EQ(range.FirstBranch, c.Expected.FirstBranch);
        EXPECT_EQ(range.LastBranch, c.Expected.LastBranch);
    }
    // An instrumented row without a range still computes its count as last - first + 1, so -1 to
    // -1 shows 1.
    TProjectRow row("a.pas");
    row.Instrumented = true;
    EXPECT_EQ(row.BranchesText(), "-1 - -1 = 1");
}

// Rows are sorted by caption, with missing units last in parentheses. With nothing instrumented
// max_hit is -1. A file that has no row gives -2 for both ends, unlike the -1 of a row without
// branches.
TEST_F(ProjectManagerTest, ListsTheUnitsSortedWithMissingOnesLast) {
    std::vector<std::string> captions;
    for (const TProjectRow& row : manager.Rows)
        captions.push_back(row.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"u1.pas", "u2.pas", "(missing.pas)"}));
    EXPECT_EQ(manager.max_hit, -1);
    EXPECT_EQ(manager.GetBranchRange("elsewhere.pas"), std::make_pair(-2, -2));
}

TEST_F(ProjectManagerTest, NumberingContinuesFromUnitToUnit) {
    // Numbering continues after max_hit: with 57, u1 gets 58 to 60 and u2 61 to 63. The runtime
    // unit is rewritten for the new max_hit and added to the project file.
    manager.max_hit = 57;
    manager.SelectAll();
    manager.ProcessSelected(tia_instrument);
    EXPECT_EQ(manager.GetBranchRange("u1.pas"), std::make_pair(58, 60));
    EXPECT_EQ(manager.GetBranchRange(folder.File("u2.pas")), std::make_pair(61, 63));
    EXPECT_EQ(manager.max_hit, 63);
    EXPECT_EQ(ReadBytes(folder.File("_Instr_.pas")), RuntimeUnitText(63, 0));
    EXPECT_TRUE(manager.RuntimeUnitAdded);
    EXPECT_NE(ReadBytes(folder.File("p.dpr")).find("_Instr_"), std::string::npos);

    // UnitOfBranch leaves 1, the index of u2's row, in cache. A branch below every range gives no
    // unit.
    int cache = 0;
    EXPECT_EQ(manager.UnitOfBranch(62, cache), "u2.pas");
    EXPECT_EQ(cache, 1);
    EXPECT_EQ(manager.UnitOfBranch(10, cache), std::nullopt);

    // Instrumenting an instrumented unit again changes nothing.
    const std::string text = ReadBytes(folder.File("u1.pas"));
    manager.ProcessSelected(tia_instrument);
    EXPECT_EQ(ReadBytes(folder.File("u1.pas")), text);
    EXPECT_EQ(manager.max_hit, 63);

    // Opening the project again reads the same ranges from the texts.
    manager.OpenProject(folder.File("p.dpr"), {"u1.pas", "u2.pas"}, true);
    EXPECT_EQ(manager.GetBranchRange("u2.pas"), std::make_pair(61, 63));
    EXPECT_EQ(manager.max_hit, 63);

    // De-instrumenting the unit with the highest range lowers max_hit.
    manager.Rows[0].Selected = false;
    manager.Rows[1].Selected = true;
    manager.ProcessSelected(tia_deinstrument);
    EXPECT_EQ(manager.GetBranchRange("u2.pas"), std::make_pair(-1, -1));
    EXPECT_EQ(manager.max_hit, 60);
    EXPECT_EQ(ReadBytes(folder.File("_Instr_.pas")), RuntimeUnitText(60, 0));
}

TEST_F(ProjectManagerTest, LooksUpUnitFilesAndExcludedUnits) {
    // File lookup ignores case, and UnitNameOf keeps the lower-cased part before the first dot.
    // The runtime unit is excluded even in parentheses. Forms is excluded only when
    // IgnoreVCLSource is on and the space-separated ExcludeUnits list names it.
    EXPECT_EQ(fs::path(manager.ResolveUnitFile("U1.PAS")), fs::path(folder.File("u1.pas")));
    EXPECT_EQ(TProjectManager::UnitNameOf("/x/Main.Form.pas"), "main");
    EXPECT_TRUE(manager.IsExcludedUnit("(_instr_.pas)"));
    EXPECT_FALSE(manager.IsExcludedUnit("Forms.pas"));
    manager.IgnoreVCLSource = true;
    const TScopedValue<std::string> excluded(ExcludeUnits, " forms classes ");
    EXPECT_TRUE(manager.IsExcludedUnit("Forms.pas"));
}

namespace {

// Records the progress calls; a stop clicked at a given step sets the engine's
// stop flag as the stop button does.
class TRecordingProgress : public IUnitsProgress {
  public:
    // Keeps a reference to the engine, which must outlive this object.
    explicit TRecordingProgress(TPasPPrint& engine) : Engine(engine) {}
    void beginUnits(int count) override { Calls.push_back("begin " + std::to_string(count)); }
    void unitDone() override {
        Calls.push_back("step");
        // The stop is set when the countdown reaches zero, so a StepsBeforeStop of 1 stops after
        // the first unit; a negative start only moves further from zero.
        if (--StepsBeforeStop == 0) Engine.StopRequested = true;
    }
    void endUnits() override { Calls.push_back("end"); }

    std::vector<std::string> Calls;
    int StepsBeforeStop = -1;  // no stop while negative

  private:
    TPasPPrint& Engine;
};

}  // namespace

TEST_F(ProjectManagerTest, ShowsProgressOverUnitsAndStopsBetweenThem) {
    TRecordingProgress progress(engine);
    manager.UnitsProgress = &progress;
    manager.OpenProject(folder.File("p.dpr"), {"u1.pas", "u2.pas", "missing.pas"}, true);
    // Reopening steps once per listed unit, the missing one included, between one begin and one
    // end.
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"begin 3", "step", "step", "step", "end"}));

    // One selected row shows no progress; a missing unit steps too.
    progress.Calls.clear();
    manager.Rows[0].Selected = true;
    manager.ProcessSelected(tia_nothing);
    // One selected row makes no progress calls at all; two make a begin, two steps and an end.
    EXPECT_TRUE(progress.Calls.empty());
    manager.Rows[0].Selected = false;
    manager.Rows[1].Selected = manager.Rows[2].Selected = true;
    manager.ProcessSelected(tia_nothing);
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"begin 2", "step", "step", "end"}));

    // A stop after the first unit leaves the second one as it was.
    const std::string second = ReadBytes(folder.File("u2.pas"));
    progress.Calls.clear();
    // The stop lands after u1, yet end is still called. u1 is numbered from 1, since max_hit is
    // still -1, and u2 stays as it was.
    progress.StepsBeforeStop = 1;
    manager.SelectAll();
    manager.ProcessSelected(tia_instrument);
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"begin 2", "step", "end"}));
    EXPECT_EQ(manager.GetBranchRange("u1.pas"), std::make_pair(1, 3));
    EXPECT_EQ(ReadBytes(folder.File("u2.pas")), second);
}

// The string scan extends the project-specific module unit after unit and
// leaves the module's own unit alone; a module that cannot be read is named in
// the warning list and no unit is touched.
TEST(ProjectManagerStringScan, ExtendsOneModuleOverTheSelectedUnits) {
    TTempFolder folder;
    TPasPPrint engine;
    TRecordingWarnings warnings;
    engine.WarningListbox = &warnings;
    engine.Options.OverwritePAS = true;
    // The project's own DMPStrings.dfm, which the scan then takes as StringsModuleFile.
    engine.PrivateStringsModule = folder.File("DMPStrings.dfm");
    TProjectManager manager{engine};
    // Each unit holds the shared 'First text' and one text of its own.
    const std::string unit =
        "unit %s;\ninterface\nimplementation\nprocedure A;\nbegin\n  Show('First text');\n"
        "  Show('%s text');\nend;\nend.\n";
    const auto unitText = [&unit](const std::string& name, const std::string& word) {
        std::string text = unit;
        text.replace(text.find("%s"), 2, name);
        text.replace(text.find("%s"), 2, word);
        return text;
    };
    WriteBytes(folder.File("p.dpr"), "program p;\nuses\n  u1, u2;\nbegin\nend.\n");
    WriteBytes(folder.File("u1.pas"), unitText("u1", "Second"));
    WriteBytes(folder.File("u2.pas"), unitText("u2", "Third"));
    WriteBytes(folder.File("DMPStrings.pas"),
               "unit DMPStrings;\ninterface\nimplementation\nend.\n");
    manager.OpenProject(folder.File("p.dpr"), {"u1.pas", "u2.pas", "DMPStrings.pas"}, false);
    manager.SelectAll();
    // Texts are numbered across the units of one module: u2's 'First text' gets the @0 that u1
    // already used, and 'Third text' gets @2, after u1's second text.
    manager.ScanStrings();
    EXPECT_EQ(engine.StringsModuleFile, engine.PrivateStringsModule);
    const std::string u2 = ReadBytes(folder.File("u2.pas"));
    EXPECT_NE(u2.find("MPStrings.ML1.GetText ('@0')"), std::string::npos) << u2;
    EXPECT_NE(u2.find("MPStrings.ML1.GetText ('@2')"), std::string::npos) << u2;
    EXPECT_NE(ReadBytes(folder.File("DMPStrings.txt")).find("'Third text'"), std::string::npos);
    const std::string moduleUnit = ReadBytes(folder.File("DMPStrings.pas"));
    // Selecting only the module's own unit must leave that unit unchanged.
    for (TProjectRow& row : manager.Rows)
        row.Selected = row.Caption == "DMPStrings.pas";
    manager.ScanStrings();
    EXPECT_EQ(ReadBytes(folder.File("DMPStrings.pas")), moduleUnit);
    manager.SelectAll();

    // A module file that does not parse stops the scan before u1 is rewritten, and a warning names
    // the module.
    WriteBytes(folder.File("DMPStrings.dfm"), "object Broken: TDataModule1\n");
    WriteBytes(folder.File("u1.pas"), unitText("u1", "Fourth"));
    manager.ScanStrings();
    EXPECT_EQ(ReadBytes(folder.File("u1.pas")), unitText("u1", "Fourth"));
    ASSERT_FALSE(warnings.Lines.empty());
    EXPECT_TRUE(warnings.Lines.back().starts_with("The language data module "))
        << warnings.Lines.back();
}

namespace {

// Files of one completion case, beside the project file "p.dpr".
struct TCompletionCase {
    // Files of one case, the units listed at opening, and the captions expected after completion.
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Files;  // name, text
    std::vector<std::string> Listed;                         // the units opened
    std::vector<std::string> Expected;                       // the captions afterwards
};

// A unit text with interface and implementation uses clauses, each left out when its list is
// empty.
std::string UsingUnit(const std::string& name, const std::string& interfaceUses,
                      const std::string& implementationUses = {}) {
    const auto clause = [](const std::string& units) {
        return units.empty() ? std::string() : "uses\n  " + units + ";\n";
    };
    return "unit " + name + ";\ninterface\n" + clause(interfaceUses) + "implementation\n" +
           clause(implementationUses) + "end.\n";
}

std::vector<std::string> Captions(const TProjectManager& manager) {
    std::vector<std::string> captions;
    for (const TProjectRow& row : manager.Rows)
        captions.push_back(row.Caption);
    return captions;
}

}  // namespace

// The scan adds each unit named in a listed unit's uses clauses. A unit is found as a file beside
// the project in any case, or through a path given with in, backslashes included; otherwise it
// becomes a row in parentheses with ".pas" added to the name as written. Excluded units are
// skipped: SysUtils and Classes through ExcludeUnits, and the runtime unit always. Listed units
// are not added twice, and added units are scanned in turn, so gamma is reached through alpha and
// beta.
TEST(ProjectManagerCompletion, ListsTheUsedUnits) {
    const TCompletionCase cases[] = {
        {"a used unit beside the project, its file found whatever the case",
         {{"main.pas", UsingUnit("main", "Alpha")}, {"alpha.pas", UsingUnit("alpha", "")}},
         {"main.pas"},
         {"alpha.pas", "main.pas"}},
        {"a unit named with in",
         {{"main.pas", UsingUnit("main", "", "Sub in 'lib\\Sub.pas'")},
          {"lib/Sub.pas", UsingUnit("Sub", "")}},
         {"main.pas"},
         {"lib/Sub.pas", "main.pas"}},
        {"a unit without file is listed in parentheses",
         {{"main.pas", UsingUnit("main", "Lost")}},
         {"main.pas"},
         {"main.pas", "(Lost.pas)"}},
        {"excluded units are left out",
         {{"main.pas", UsingUnit("main", "SysUtils, _Instr_", "Classes")}},
         {"main.pas"},
         {"main.pas"}},
        {"a listed unit is not added again, found or missing",
         {{"main.pas", UsingUnit("main", "ALPHA, gone", "main")},
          {"alpha.pas", UsingUnit("alpha", "")}},
         {"main.pas", "alpha.pas", "Gone.pas"},
         {"alpha.pas", "main.pas", "(Gone.pas)"}},
        {"the units that the scan adds are scanned too",
         {{"main.pas", UsingUnit("main", "alpha")},
          {"alpha.pas", UsingUnit("alpha", "", "beta")},
          {"beta.pas", UsingUnit("beta", "gamma")}},
         {"main.pas"},
         {"alpha.pas", "beta.pas", "main.pas", "(gamma.pas)"}},
    };
    for (const TCompletionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        // lib must exist for the Sub case; each case gets a fresh folder, engine and manager.
        fs::create_directory(folder.File("lib"));
        WriteBytes(folder.File("p.dpr"), "program p;\nbegin\nend.\n");
        for (const auto& [name, text] : c.Files)
            WriteBytes(folder.File(name), text);
        TPasPPrint engine;
        TProjectManager manager{engine};
        manager.IgnoreVCLSource = true;
        const TScopedValue<std::string> excluded(ExcludeUnits, " sysutils classes ");
        manager.OpenProject(folder.File("p.dpr"), c.Listed, false);
        manager.CompleteUnits();
        EXPECT_EQ(Captions(manager), c.Expected);
    }
}

// A unit file that cannot be read is named in the warning list; the scan goes
// on with the other units.
TEST(ProjectManagerCompletion, PassesOverAUnitThatCannotBeRead) {
    // Reading this file fails for every user, also for root.
    const std::string unreadable = "/proc/self/mem";
    // The test depends on /proc/self/mem being a regular file that cannot be read.
    ASSERT_TRUE(fs::is_regular_file(unreadable));
    TTempFolder folder;
    WriteBytes(folder.File("p.dpr"), "program p;\nbegin\nend.\n");
    WriteBytes(folder.File("main.pas"), UsingUnit("main", "Lost"));
    TPasPPrint engine;
    TRecordingWarnings warnings;
    engine.WarningListbox = &warnings;
    TProjectManager manager{engine};
    // Main.pas is still scanned after the failed read, so Lost is added, and there is exactly one
    // warning.
    manager.OpenProject(folder.File("p.dpr"), {unreadable, "main.pas"}, false);
    manager.CompleteUnits();
    EXPECT_EQ(manager.Rows.back().Caption, "(Lost.pas)");
    ASSERT_EQ(warnings.Lines.size(), 1u);
    EXPECT_EQ(warnings.Lines[0], "Cannot read the file " + unreadable);
}

// The number (from 1) of the line of `file` that holds `text`.
int LineOf(const std::string& file, const std::string& text) {
    // Counts the newlines before the first occurrence of text and adds one.
    const std::string content = ReadBytes(file);
    const std::size_t at = content.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return 1 + static_cast<int>(std::count(content.begin(), content.begin() + at, '\n'));
}

// The scope check and the table-usage scan over several units leave the lines
// of every unit, starting from empty lists and pattern statistics.
TEST_F(ProjectManagerTest, ProjectChecksCollectTheLinesOfEveryUnit) {
    // Each unit overrides Run without calling inherited and sets an SQL text naming a table after
    // the unit.
    const auto withFindings = [](const std::string& name) {
        return "unit " + name +
               ";\ninterface\ntype\n  TBase = class\n    procedure Run; virtual;\n  end;\n"
               "  TDerived = class(TBase)\n    procedure Run; override;\n  end;\n"
               "implementation\nprocedure TBase.Run;\nbegin\nend;\n"
               "procedure TDerived.Run;\nbegin\n  Query.SQL.Text := 'select * from " +
               name + "_table';\nend;\nend.\n";
    };
    const std::vector<std::string> units = {folder.File("u1.pas"), folder.File("u2.pas")};
    WriteBytes(units[0], withFindings("u1"));
    WriteBytes(units[1], withFindings("u2"));
    // Earlier results and a nonzero PatternsFound are set beforehand, and the expectations require
    // that none of them survive.
    engine.Anomalies.set(1);  // overridden methods that do not call inherited
    engine.ScopeResults = {"from an earlier check"};
    engine.TableUsage = {"EARLIER,x.pas,1"};
    PatternsFound = 7;
    manager.SelectAll();

    manager.CheckScopes();
    std::vector<std::string> expected;
    for (const std::string& unit : units) {
        // The first "TDerived.Run;" is the implementation's header, since the interface declares
        // only "Run;".
        const int line = LineOf(unit, "TDerived.Run;");
        expected.insert(expected.end(), {"", unit + ", line " + std::to_string(line) + ",",
                                         "   TDerived.Run does not call inherited."});
    }
    EXPECT_EQ(engine.ScopeResults, expected);
    EXPECT_EQ(PatternsFound, 0);

    // One entry per unit, in unit order, replacing the earlier one: the table name in upper case,
    // the file, and the line of the select.
    manager.DatabaseUsage();
    expected.clear();
    for (const std::string& unit : units) {
        const std::string table =
            TProjectManager::UnitNameOf(unit) == "u1" ? "U1_TABLE," : "U2_TABLE,";
        expected.push_back(table + unit + "," + std::to_string(LineOf(unit, "select")));
    }
    EXPECT_EQ(engine.TableUsage, expected);
}
