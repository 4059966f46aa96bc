// Build all & Run from the main window with the real engine, the real project
// manager and the real Free Pascal compiler on a small multi-unit project; the
// compile command's result files and switches. Skipped without fpc.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "runs/RunParameters.h"
#include "shell/core/OutputFolders.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProfileListDialog.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/integration/FpcMainWindowTest.h"
#include "ui/shell/tests/support/FakePorts.h"

namespace fs = std::filesystem;

namespace {

// Tests copy what they need from this fixture folder into their temporary folder, so the fixtures
// are only read.
const fs::path kFixtures = WK_SHELL_FIXTURES;

// Reads the whole file in binary mode, so line endings come back exactly as the program wrote
// them; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BuildRunTest : public TFpcMainWindowTest {
  protected:
    fs::path folder() const { return fs::path(temp.path().toStdString()); }
    // The copy is recursive so that a folder fixture such as "BuildRun" arrives with all its
    // units; only the last name part is kept, so "BuildRun" lands as folder()/BuildRun, which is
    // returned.
    fs::path copyFixture(const std::string& name) const {
        fs::copy(kFixtures / name, folder() / fs::path(name).filename(),
                 fs::copy_options::recursive);
        return folder() / fs::path(name).filename();
    }
};

TEST_F(BuildRunTest, BuildAllAndRunInstrumentsCompilesRunsAndImports) {
    const fs::path projectFolder = copyFixture("BuildRun");
    const fs::path dpr = projectFolder / "BuildRun.dpr";
    main->LoadSourceFile(dpr.string());
    ASSERT_EQ(project->ListView1->rowCount(), 2);
    RunParameters = R"(plain "with blank" 'it''s' tab\ bed)";
    QStringList chooserRows;
    QStringList chosen;
    // Called when the run's results are imported: it fills the profile chooser from that folder as
    // the profile window would, and keeps its rows and its selection for the checks below.
    results.OnImport = [&](const QString& from) {
        // The chooser as the profile window will run it, OK at once.
        TFrmProfiles chooser(main.get(), QString::fromStdString(dpr.string()));
        chooser.ReadFromDir(from);
        for (int row = 0; row < chooser.LVfiles->rowCount(); ++row)
            chooserRows << chooser.LVfiles->item(row, 0)->text();
        chosen = chooser.SelectedFiles();
    };
    // Every check after this runs at once, so instrumenting, compiling, running and importing must
    // all have finished when the trigger returns.
    main->Menu.item("BuildAllRun1")->trigger();

    // A non-empty second column in the project manager is taken as the sign that the unit was
    // instrumented.
    for (int row = 0; row < 2; ++row)
        EXPECT_FALSE(project->ListView1->item(row, 1)->text().isEmpty())
            << "unit " << row << " is instrumented";
    EXPECT_TRUE(fs::exists(projectFolder / "_Instr_.pas"));
    EXPECT_TRUE(fs::exists(projectFolder / "BuildRun.exe"));
    EXPECT_EQ(readFile(projectFolder / "params.txt"), "plain\nwith blank\nits\ntab bed\n");
    // The import folder is expected as the project folder with a trailing slash, the form the
    // chooser's selected path is also built from.
    const QString target = QString::fromStdString(projectFolder.string() + "/");
    EXPECT_EQ(results.ImportedFrom, QStringList{target});
    EXPECT_EQ(chooserRows, QStringList{"__p_.qv.1"});
    EXPECT_EQ(chosen, QStringList{target + "__p_.qv.1"});
    EXPECT_TRUE(main->Menu.item("Profile1")->isEnabled());
    // The branch commands reach the results as steps of +1 and -1, in the order they were
    // triggered.
    main->Menu.item("NextBranch1")->trigger();
    main->Menu.item("PreviousBranch1")->trigger();
    EXPECT_EQ(results.Steps, (std::vector<int>{1, -1}));
    // The whole chain must pass without a single error box.
    for (const auto& shown : dialogs.shown())
        EXPECT_NE(shown.kind, TScriptedDialogs::TKind::Error) << shown.text.toStdString();
    EXPECT_FALSE(main->EngineBusy.Busy());
    EXPECT_TRUE(main->Menu.Menus.value("Run1")->menuAction()->isEnabled());
}

TEST_F(BuildRunTest, AUnitsResultGoesWhereDcuDirSays) {
    const fs::path projectFolder = copyFixture("BuildRun");
    const fs::path unit = projectFolder / "Counter.pas";
    // With DcuDir empty, the unit's compiled files go to a "Counter.units" folder in the target
    // folder.
    DcuDir.clear();
    EXPECT_TRUE(main->CompileFile(unit.string(), true));
    // Never beside the user's source: in the unit folder of the target folder.
    EXPECT_TRUE(fs::exists(fs::path(main->GetTargetDir()) / "Counter.units" / "Counter.ppu"));
    EXPECT_FALSE(fs::exists(projectFolder / "Counter.ppu"));
    EXPECT_FALSE(fs::exists(projectFolder / "Counter.o"));

    // The blank in this folder name checks that a unit folder with a space reaches the compiler
    // intact; DcuDir is given with a trailing slash.
    const fs::path units = folder() / "dcu dir";
    fs::create_directory(units);
    DcuDir = units.string() + "/";
    EXPECT_TRUE(main->CompileFile(unit.string(), true));
    EXPECT_TRUE(fs::exists(units / "Counter.ppu"));
    EXPECT_FALSE(fs::exists(projectFolder / "Counter.ppu"));
    EXPECT_TRUE(dialogs.shown().empty()) << "quiet compiles show no box";
}

TEST_F(BuildRunTest, RangeCheckingFollowsTheSwitch) {
    const fs::path dpr = copyFixture("RangeCheck.dpr");
    // ExeDir points at the temporary folder, so RangeCheck.exe is built where the lambda starts
    // it.
    ExeDir = folder().string() + "/";
    const auto buildAndRun = [&](const char* switches) {
        SetCompilerOptionFlags(switches);
        EXPECT_TRUE(main->CompileFile(dpr.string(), true)) << switches;
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromStdString((folder() / "RangeCheck.exe").string()), {});
        EXPECT_TRUE(program.waitForFinished(60000));
        return std::make_pair(program.exitCode(), QString(program.readAll()));
    };
    // With the "R" switch the out-of-range access stops the program with runtime error 201;
    // without it the program ends with code 0.
    const auto [checkedCode, checkedOutput] = buildAndRun("R");
    EXPECT_EQ(checkedCode, 201);
    EXPECT_TRUE(checkedOutput.contains("Runtime error 201")) << checkedOutput.toStdString();
    const auto [uncheckedCode, uncheckedOutput] = buildAndRun("");
    EXPECT_EQ(uncheckedCode, 0) << uncheckedOutput.toStdString();
}

TEST_F(BuildRunTest, AFailedCompileShowsTheCompilersLines) {
    const fs::path broken = folder() / "Broken.pas";
    // Undeclared sits on the fifth line of this text, which is the line the compiler's message
    // must name.
    std::ofstream(broken) << "unit Broken;\ninterface\nimplementation\nbegin\n  Undeclared;\nend.";
    EXPECT_FALSE(main->CompileFile(broken.string(), false));
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "Compilation was not successful.");
    bool named = false;
    for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
        named |= FrmErrors()->LBErrors->item(line)->text().contains("Broken.pas(5,");
    EXPECT_TRUE(named) << "the compiler's message about line 5 is listed";
}

TEST_F(BuildRunTest, AProjectMovedIntoTheResultsFolderFindsTheUnitsItDoesNotList) {
    const fs::path projectFolder = copyFixture("Unlisted");
    const TScopedResultsFolder results((folder() / "data").string());
    // With OverwritePAS off, loading moves the project into the results folder, and the current
    // file follows the copy.
    main->PasPPrint1.Options.OverwritePAS = false;
    main->LoadSourceFile((projectFolder / "Unlisted.dpr").string());
    const fs::path moved = fs::path(ResultsDir) / "Unlisted.dpr";
    EXPECT_EQ(main->CurrentFile().toStdString(), moved.lexically_normal().string());
    project->SelectAll1Click();
    // Processing copies only the units the project lists, so Hidden stays in the original folder,
    // and the compile must still find it there.
    project->ProcessSelected(tia_nothing);
    ASSERT_TRUE(fs::exists(fs::path(ResultsDir) / "Shown.pas"));
    ASSERT_FALSE(fs::exists(fs::path(ResultsDir) / "Hidden.pas"));

    const bool built = main->CompileFile(main->CurrentFile().toStdString(), true);
    ASSERT_TRUE(built) << "the compiler finds Hidden where the project came from";
    QProcess program;
    program.start(QString::fromStdString((moved.parent_path() / "Unlisted.exe").string()), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    // The program's output proves that both units, the listed and the unlisted one, were linked
    // in.
    EXPECT_EQ(QString(program.readAll()).trimmed(), "shown hidden");
}

}  // namespace
