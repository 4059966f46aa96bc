// "&Combine Units" through the real engine: the selected units in the order
// of their interface uses, the combined unit's text against a golden file,
// Free Pascal compiling and running it, an interface cycle and a folder that
// cannot take the file.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineHost.h"
#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProjectManager.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Collects the engine's warnings so a test can count them and search their text.
class TLines : public IWarningList {
  public:
    void addLine(const std::string& text, int) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class CombineUnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ResultsDir is global; it is restored after each test so that a change made here does not
        // reach the next test.
        savedResultsDir = ResultsDir;
        InitScannerGlobals(folder.File("data"));
        // Routes the engine's warnings into `warnings`, which the tests read.
        engine.WarningListbox = &warnings;
    }
    void TearDown() override { ResultsDir = savedResultsDir; }

    // Lists `units` of the project `project`, all below `folder`/src, all selected.
    void OpenAll(const std::string& project, const std::vector<std::string>& units) {
        std::vector<std::string> files;
        for (const std::string& unit : units)
            files.push_back(Source(unit));
        manager.OpenProject(Source(project), files, false);
        manager.SelectAll();
    }
    std::string Source(const std::string& name) const { return folder.File("src/" + name); }

    TTempFolder folder;
    TPasPPrint engine;
    TLines warnings;
    TProjectManager manager{engine};
    std::string savedResultsDir;
};

}  // namespace

TEST_F(CombineUnitsTest, WritesTheUnitsInInterfaceOrderAndFreePascalCompilesIt) {
    // The fixture is copied below src so that the project and the combined unit both sit in the
    // temporary folder.
    fs::copy(Fixture("Combine"), folder.File("src"), fs::copy_options::recursive);
    OpenAll("Combine.dpr", {"A.pas", "B.pas", "C.pas"});
    const std::string combined = manager.CombineSelectedUnits();
    EXPECT_EQ(combined, Source("CombinedUnit.pas"));
    // The streamed text is built only when the expectation fails, that is, when a warning exists,
    // so front() has an element.
    EXPECT_TRUE(warnings.Lines.empty()) << warnings.Lines.front();
    std::string text = ReadBytes(combined);
    // The absolute temporary folder is replaced with a placeholder so that the golden text does
    // not depend on where the test runs.
    ReplaceAll(text, folder.File("src/"), "<folder>/");
    EXPECT_EQ(text, ReadBytes(Fixture("CombinedABC.golden")));
    EXPECT_FALSE(fs::exists(Source("A.pp")) || fs::exists(ResultsDir + "A.pas"))
        << "collecting writes nothing else";

    // The text checks above still count when Free Pascal is missing; only the compile and the run
    // are skipped.
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    // Alone in a folder of its own: the unit needs none of the units it holds.
    const std::string build = folder.File("build");
    fs::create_directories(build);
    fs::copy(combined, build + "/CombinedUnit.pas");
    fs::copy(Source("UseCombined.dpr"), build + "/UseCombined.dpr");
    std::string output;
    ASSERT_TRUE(CompileProgram(build, "UseCombined.dpr", "UseCombined.exe", output)) << output;
    EXPECT_EQ(RunCaptured(QString::fromStdString(build + "/UseCombined.exe"), {}).Output,
              "COMBINED 42\n");
}

TEST_F(CombineUnitsTest, ACycleIsNamedOnceAndTheUnitIsStillWritten) {
    fs::create_directories(folder.File("src"));
    WriteBytes(Source("p.dpr"), "program p;\nbegin\nend.\n");
    // x and y use each other in their interfaces, so no pass can place either of them.
    WriteBytes(Source("x.pas"),
               "unit x;\ninterface\nuses y;\nimplementation\nprocedure PX;\nbegin\nend;\nend.\n");
    WriteBytes(Source("y.pas"),
               "unit y;\ninterface\nuses x;\nimplementation\nprocedure PY;\nbegin\nend;\nend.\n");
    OpenAll("p.dpr", {"x.pas", "y.pas"});
    const std::string combined = manager.CombineSelectedUnits();
    ASSERT_EQ(combined, Source("CombinedUnit.pas"));
    ASSERT_EQ(warnings.Lines.size(), 1u);
    // Both names appear together in one single warning, in list order.
    EXPECT_NE(warnings.Lines[0].find("x.pas, y.pas"), std::string::npos) << warnings.Lines[0];
    const std::string text = LowerCase(ReadBytes(combined));
    EXPECT_LT(text.find("procedure px;"), text.find("procedure py;")) << "list order";
    // Both units now live in the combined unit, so the uses clauses that named each other are
    // dropped entirely.
    EXPECT_EQ(text.find("uses"), std::string::npos) << "neither names the other any more";
}

TEST_F(CombineUnitsTest, AFolderThatCannotTakeTheUnitIsReported) {
    fs::copy(Fixture("Combine"), folder.File("src"), fs::copy_options::recursive);
    OpenAll("Combine.dpr", {"B.pas", "C.pas"});
    // The project folder's place is taken by a file.
    manager.DprDir = folder.File("src/Combine.dpr") + "/";
    EXPECT_EQ(manager.CombineSelectedUnits(), "");
    ASSERT_EQ(warnings.Lines.size(), 1u);
    EXPECT_NE(warnings.Lines[0].find("could not be written"), std::string::npos)
        << warnings.Lines[0];
    // After the failure the engine holds no package sections.
    EXPECT_EQ(engine.PackageSections, nullptr);
}
