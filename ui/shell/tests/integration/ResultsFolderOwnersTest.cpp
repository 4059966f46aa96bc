// Two folders that hold a project of the same name with units of the same
// names, worked on in the real main window with its project manager, source
// viewer and engine under the default setting (sources not overwritten): no
// output of one ever replaces a file of the other. The first project is
// instrumented; a unit of the same name from the second folder is opened and
// formatted with F9; then the second project is opened (its copy and symbol
// file go into a sub-folder, with no message) and formatted. The
// instrumented copies stay byte for byte, a restarted program still lists the
// first project's units as instrumented, Reopen lists both projects, the
// viewer's tabs tell the original and the copy apart, and Free Pascal builds
// the second project's copy where the program is built.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QAction>
#include <QTabBar>
#include <QTabWidget>

#include "engine/EngineHost.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "shell/core/RecentFiles.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProjectFixture =
    fs::path(WK_RUNS_FIXTURES) / "../../../views/tests/fixtures/CallProject";
const char* const kProject = "CallDemo.dpr";
// Said by every unit of the second folder, so that its outputs are known as its own.
const char* const kSecondMark = "{ second folder }";

// A main window as the program builds it, with its project manager and source viewer.
struct TProgram {
    TProgram() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        viewer = &AttachRunWindows(*main, *projectWindow);
        main->PasPPrint1.Options.OverwritePAS = false;
    }
    ~TProgram() {
        main.reset();
        SetToolWindowOwner(nullptr);
    }
    void RunOnAllUnits(QAction* command) const {
        projectWindow->SelectAll1Click();
        command->trigger();
    }

    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* projectWindow = ProjectWindowFor(*main);
    TFrmSource* viewer = nullptr;
};

// The messages the engine shows outside its error list.
struct TEngineMessages : IMessageSink {
    TEngineMessages() { EngineMessageSink = this; }
    ~TEngineMessages() override { EngineMessageSink = nullptr; }
    void showMessage(const std::string& /*caption*/, const std::string& text) override {
        Texts.push_back(text);
    }
    std::vector<std::string> Texts;
};

// The project file and the units in `folder`, with their bytes.
std::map<std::string, std::string> SourcesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".pas" || extension == ".dpr"))
            files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

class ResultsFolderOwnersTest : public ::testing::Test {
  protected:
    ResultsFolderOwnersTest() {
        for (const char* owner : {"first", "second"}) {
            fs::create_directories(folder.File(owner));
            fs::copy(kProjectFixture, folder.File(std::string(owner) + "/CallProject"),
                     fs::copy_options::recursive);
        }
        for (const char* unit : {"Shapes.pas", "Walker.pas"}) {
            const std::string file = Second(unit);
            WriteBytes(file, kSecondMark + std::string("\n") + ReadBytes(file));
        }
    }

    std::string First(const std::string& name) const {
        return folder.File("first/CallProject/" + name);
    }
    std::string Second(const std::string& name) const {
        return folder.File("second/CallProject/" + name);
    }

    TTempFolder folder;
    TScriptedDialogs dialogs;
    TEngineMessages engineMessages;
    TScopedResultsFolder results{folder.File("data")};
};

}  // namespace

TEST_F(ResultsFolderOwnersTest, NoFileOfOneSourceEverReplacesAFileOfAnother) {
    std::map<std::string, std::string> instrumented;
    std::string secondCopy;
    {
        TProgram program;
        program.main->LoadSourceFile(First(kProject));
        ASSERT_TRUE(fs::exists(ResultsDir + kProject));
        program.RunOnAllUnits(program.projectWindow->ToolInst);
        for (const TProjectRow& row : program.projectWindow->Manager.Rows)
            ASSERT_TRUE(row.Instrumented) << row.Caption;
        instrumented = SourcesIn(ResultsDir);

        // A unit of the same name from the other folder, formatted with F9.
        program.main->LoadSourceFile(Second("Shapes.pas"));
        program.main->Menu.item("Format1")->trigger();
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text.toStdString();
        EXPECT_EQ(SourcesIn(ResultsDir), instrumented) << "the project's files stay as they were";
        secondCopy = ReadBytes(program.viewer->ActiveFileName());
        EXPECT_NE(program.viewer->ActiveFileName(), Second("Shapes.pas"))
            << "the viewer shows the formatted copy";
        EXPECT_NE(secondCopy.find(kSecondMark), std::string::npos) << "the copy is the file's own";
        EXPECT_TRUE(program.main->Menu.item("Compile1")
                        ->text()
                        .contains(QString::fromStdString(program.viewer->ActiveFileName())))
            << "Compile names the file shown";
        // The original and the copy are two tabs whose captions differ; each
        // tool tip is the tab's full path.
        auto* tabs = program.viewer->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_NE(tabs->tabText(0), tabs->tabText(1));
        EXPECT_EQ(tabs->tabToolTip(0).toStdString(), Second("Shapes.pas"));
        EXPECT_EQ(tabs->tabToolTip(1).toStdString(), program.viewer->ActiveFileName());

        // The other project of the same name, opened and formatted.
        program.main->LoadSourceFile(Second(kProject));
        const std::string secondProject = program.projectWindow->Manager.DprFile;
        EXPECT_NE(fs::path(secondProject), fs::path(ResultsDir + kProject));
        EXPECT_TRUE(IsInResultsDir(secondProject)) << secondProject;
        EXPECT_TRUE(fs::exists(fs::path(secondProject).replace_extension(".wks")));
        EXPECT_EQ(engineMessages.Texts, std::vector<std::string>{});
        program.RunOnAllUnits(program.projectWindow->ToolForm);
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text.toStdString();
        EXPECT_EQ(SourcesIn(ResultsDir), instrumented);
        for (const TProjectRow& row : program.projectWindow->Manager.Rows) {
            EXPECT_EQ(fs::path(row.Module.ModuleFile).parent_path(),
                      fs::path(secondProject).parent_path())
                << row.Caption;
            EXPECT_NE(ReadBytes(row.Module.ModuleFile).find(kSecondMark), std::string::npos)
                << row.Module.ModuleFile;
        }
        const std::vector<std::string> projects = program.main->RecentFiles().Projects();
        EXPECT_EQ(projects.size(), 2u) << "Reopen lists both projects";
        EXPECT_EQ(program.main->GetTargetDir(),
                  fs::path(secondProject).parent_path().string() + "/");
        if (!FreePascal().isEmpty()) {
            std::string output;
            EXPECT_TRUE(CompileProgram(fs::path(secondProject).parent_path().string(), kProject,
                                       "second.exe", output))
                << output;
        }
    }
    // Started again: the first project's units are still instrumented.
    TProgram restarted;
    restarted.main->LoadSourceFile(ResultsDir + kProject);
    ASSERT_FALSE(restarted.projectWindow->Manager.Rows.empty());
    for (const TProjectRow& row : restarted.projectWindow->Manager.Rows) {
        EXPECT_TRUE(row.Instrumented) << row.Caption;
        EXPECT_EQ(ReadBytes(row.Module.ModuleFile),
                  instrumented.at(fs::path(row.Module.ModuleFile).filename().string()));
    }
}

namespace {

// Every file below `folder` with its bytes.
std::map<std::string, std::string> TreeOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path());
    return files;
}

}  // namespace

// Each kind of source opened in the viewer and formatted with F9 (a project
// file is formatted by opening it): the copy in the results folder keeps the
// source's name and is what the viewer shows; a source with syntax errors
// changes no file anywhere and its errors are listed.
TEST_F(ResultsFolderOwnersTest, EverySourceExtensionKeepsItsNameInTheResultsFolder) {
    const std::string unit =
        "unit Crowded; interface procedure P; implementation procedure P;"
        " begin if true then P; end; end.\n";
    const std::string program = "program Crowded; begin if true then writeln; end.\n";
    const std::string broken = "unit Broken; interface procedure ; implementation begin end.\n";
    const struct {
        const char* Name;
        std::string Good;
    } kSources[] = {{"unit1.pas", unit},
                    {"fpexprpars.pp", unit},
                    {"defs.inc", unit},
                    {"prog.lpr", program},
                    {"prog.dpr", program}};
    TProgram workbench;
    int folderNumber = 0;
    for (const auto& source : kSources) {
        for (const bool parses : {true, false}) {
            SCOPED_TRACE(std::string(source.Name) + (parses ? "" : " with errors"));
            const std::string file =
                folder.File("ext" + std::to_string(++folderNumber) + "/" + source.Name);
            fs::create_directories(fs::path(file).parent_path());
            WriteBytes(file, parses ? source.Good : broken);
            const std::map<std::string, std::string> before = TreeOf(folder.Path());
            workbench.main->LoadSourceFile(file);
            if (!IsProjectFile(file)) workbench.main->Menu.item("Format1")->trigger();
            const std::map<std::string, std::string> after = TreeOf(folder.Path());
            EXPECT_EQ(ReadBytes(file), parses ? source.Good : broken);
            std::vector<std::string> written;
            for (const auto& [path, bytes] : after)
                if (!before.contains(path) || before.at(path) != bytes) written.push_back(path);
            for (const std::string& path : written)
                EXPECT_TRUE(IsInResultsDir(path))
                    << path << " is written outside the results folder";
            const auto copy = std::find_if(
                written.begin(), written.end(),
                [&](const std::string& path) { return fs::path(path).filename() == source.Name; });
            const auto firstPass =
                std::find_if(written.begin(), written.end(), [&](const std::string& path) {
                    return path.ends_with(".pp") && fs::path(path).filename() != source.Name;
                });
            EXPECT_EQ(firstPass, written.end()) << *firstPass;
            if (!parses) {
                // Nothing of a failed parse is written, not even a sub-folder for the
                // output (opening a project keeps its bookkeeping, ".pd" and ".cg").
                for (const std::string& path : written) {
                    const std::string extension = fs::path(path).extension().string();
                    EXPECT_TRUE(IsProjectFile(file) && (extension == ".pd" || extension == ".cg"))
                        << path << " is written by a failed parse";
                }
                continue;
            }
            ASSERT_NE(copy, written.end());
            if (!IsProjectFile(file)) {
                EXPECT_EQ(workbench.viewer->ActiveFileName(), *copy);
                EXPECT_NE(ReadBytes(*copy), source.Good) << "formatted";
            }
        }
    }
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text.toStdString();
}
