// A project opened with the default setting that sources are not overwritten,
// in the real main window with its project manager and engine: the project
// file moves into the results folder and the recent list names that copy.
// Reopening the copy must find every unit, formatting must put the formatted
// units beside it, and formatting again must neither nest folders nor lose a
// unit. Two projects: one whose uses clause names no files, one that names
// its units with paths (one of them in a subfolder). Free Pascal, where
// installed, must build the moved project each time.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "shell/core/RecentFiles.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"

namespace fs = std::filesystem;

namespace {

struct TProjectCase {
    const char* Folder;   // below the runs fixtures or the views fixtures
    const char* Project;  // the project file in it
};

const fs::path kViewsFixtures = fs::path(WK_SOURCE_ROOT) / "views/tests/fixtures";

std::string FixtureFolder(const std::string& name) {
    const fs::path views = kViewsFixtures / name;
    return fs::exists(views) ? views.string() : Fixture(name);
}

// The units of the fixture, by the test's own walk: every ".pas" file below it.
std::set<std::string> PascalFilesBelow(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".pas") names.insert(entry.path().filename().string());
    return names;
}

class ResultsFolderProjectTest : public ::testing::TestWithParam<TProjectCase> {
  protected:
    ResultsFolderProjectTest() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        AttachRunWindows(*main, *projectWindow);
        main->PasPPrint1.Options.OverwritePAS = false;
        fs::copy(FixtureFolder(GetParam().Folder), folder.File("src"), fs::copy_options::recursive);
        units = PascalFilesBelow(folder.File("src"));
    }
    ~ResultsFolderProjectTest() override {
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    std::string MovedProject() const { return ResultsDir + GetParam().Project; }
    const TProjectManager& Manager() const { return projectWindow->Manager; }

    // The rows name every unit of the fixture, each with a file that exists.
    void ExpectEveryUnitFound(const std::string& when) const {
        SCOPED_TRACE(when);
        std::set<std::string> listed;
        for (const TProjectRow& row : Manager().Rows) {
            EXPECT_FALSE(row.Missing()) << row.Caption;
            EXPECT_TRUE(fs::is_regular_file(row.Module.ModuleFile)) << row.Module.ModuleFile;
            listed.insert(fs::path(row.Module.ModuleFile).filename().string());
        }
        EXPECT_EQ(listed, units);
    }
    void ExpectEveryUnitInTheResultsFolder() const {
        for (const TProjectRow& row : Manager().Rows)
            EXPECT_EQ(fs::path(row.Module.ModuleFile).parent_path(),
                      fs::path(ResultsDir).parent_path())
                << row.Caption;
    }
    void ExpectTheMovedProjectBuilds() const {
        if (FreePascal().isEmpty()) return;
        std::string output;
        EXPECT_TRUE(CompileProgram(ResultsDir, GetParam().Project, "moved.exe", output)) << output;
    }
    void FormatAll() const {
        projectWindow->SelectAll1Click();
        projectWindow->ToolForm->trigger();
    }

    TTempFolder folder;
    TScriptedDialogs dialogs;
    TScopedResultsFolder results{folder.File("data")};
    std::set<std::string> units;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* projectWindow = ProjectWindowFor(*main);
};

}  // namespace

TEST_P(ResultsFolderProjectTest, TheMovedProjectFindsItsUnitsWhenReopenedAndFormattedAgain) {
    const std::string original = folder.File("src/" + std::string(GetParam().Project));
    const std::string originalText = ReadBytes(original);
    main->LoadSourceFile(original);
    ASSERT_TRUE(fs::exists(MovedProject()));
    ASSERT_FALSE(main->RecentFiles().Projects().empty());
    EXPECT_EQ(fs::path(main->RecentFiles().Projects().front()), fs::path(MovedProject()));
    ExpectEveryUnitFound("opened");

    // Reopened from the recent list, as the assistant does.
    main->LoadSourceFile(main->RecentFiles().Projects().front());
    ExpectEveryUnitFound("reopened");
    ExpectTheMovedProjectBuilds();

    FormatAll();
    ExpectEveryUnitFound("formatted");
    ExpectEveryUnitInTheResultsFolder();

    main->LoadSourceFile(main->RecentFiles().Projects().front());
    ExpectEveryUnitFound("reopened after formatting");
    ExpectEveryUnitInTheResultsFolder();
    FormatAll();
    ExpectEveryUnitFound("formatted again");
    ExpectEveryUnitInTheResultsFolder();
    for (const auto& entry : fs::directory_iterator(ResultsDir))
        EXPECT_FALSE(entry.is_directory()) << "nested folder " << entry.path();
    ExpectTheMovedProjectBuilds();

    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text.toStdString();
    EXPECT_EQ(ReadBytes(original), originalText) << "the user's project file is left alone";
}

INSTANTIATE_TEST_SUITE_P(Projects, ResultsFolderProjectTest,
                         ::testing::Values(TProjectCase{"CallProject", "CallDemo.dpr"},
                                           TProjectCase{"MoveProject", "MoveProject.dpr"}),
                         [](const auto& info) { return std::string(info.param.Folder); });
