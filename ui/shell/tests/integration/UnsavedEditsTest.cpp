// Unsaved edits in the source viewer, then commands that read the file from
// disk, taken as a user takes them in the real main window with its project
// manager, source viewer and engine under the default settings (sources not
// overwritten, the reload question asked): a routine typed into a unit of the
// demo's copy, then Instrument from the project manager, then Save; a
// statement that does not compile typed in, then Compile Project with Free
// Pascal. Every command works on the viewer's text, and what a command
// rewrote comes back into the viewer at once.

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QListWidget>
#include <QTableWidget>

#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"
#include "ui/shell/tests/support/ReloadAnswers.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(WK_RUNS_FIXTURES) / "../../../resources/demo";
const char* const kUnit = "Unit1.pas";
// Typed into the unit, above its first routine, and never saved by the user.
const char* const kTypedRoutine = "function Typed: Integer;\nbegin\n  Result := 42;\nend;\n\n";

int EntryProbesIn(const std::string& text) {
    static const std::regex probe(R"(__i_ \(\d+\))");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), probe), {}));
}

class UnsavedEditsTest : public ::testing::Test {
  protected:
    UnsavedEditsTest() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        viewer = &AttachRunWindows(*main, *projectWindow);
        main->Settings.ReloadFile = 2;
        fs::copy(kDemo, folder.File("src"), fs::copy_options::recursive);
    }
    ~UnsavedEditsTest() override {
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    // Opens the demo, formats its units into their copies and opens the
    // unit's copy in the viewer; the unit's row is the one selected.
    std::string OpenUnit() {
        main->LoadSourceFile(folder.File("src/demo.dpr"));
        projectWindow->SelectAll1Click();
        projectWindow->ToolForm->trigger();
        const std::string copy = (fs::path(projectWindow->Manager.DprFile).parent_path() / kUnit);
        projectWindow->ListView1->clearSelection();
        for (int r = 0; r < projectWindow->ListView1->rowCount(); ++r)
            if (projectWindow->ListView1->item(r, 0)->text() == kUnit)
                projectWindow->ListView1->selectRow(r);
        EXPECT_EQ(projectWindow->ListView1->selectionModel()->selectedRows().size(), 1);
        main->LoadSourceFile(copy);
        EXPECT_EQ(viewer->ActiveFileName(), copy);
        return copy;
    }
    // Types `text` into the active editor at the start of `line`.
    void Type(const QString& text, int line) {
        TMyRichEdit* editor = viewer->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        editor->insertAt(text, line, 0);
        ASSERT_TRUE(editor->isModified());
    }
    int LineHolding(const QString& text) const {
        TMyRichEdit* editor = viewer->ActiveEditor();
        if (!editor) return 0;
        for (int line = 0; line < editor->lines(); ++line)
            if (editor->text(line).contains(text)) return line;
        ADD_FAILURE() << text.toStdString() << " is not in the editor";
        return 0;
    }

    TTempFolder folder;
    TScriptedDialogs dialogs;
    TScopedResultsFolder results{folder.File("data")};
    TReloadAnswers reload;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* projectWindow = ProjectWindowFor(*main);
    TFrmSource* viewer = nullptr;
};

}  // namespace

TEST_F(UnsavedEditsTest, InstrumentFromTheProjectManagerTakesTheViewersTextAndReloadsIt) {
    const std::string copy = OpenUnit();
    const int routinesBefore = EntryProbesIn(ReadBytes(copy)) + 1;
    Type(kTypedRoutine, LineHolding("function IsBlank"));
    projectWindow->ToolInst->trigger();

    const std::string instrumented = ReadBytes(copy);
    EXPECT_NE(instrumented.find("function Typed"), std::string::npos)
        << "the unit was instrumented from the viewer's text";
    EXPECT_GT(EntryProbesIn(instrumented), routinesBefore);
    ASSERT_EQ(reload.Questions().size(), 1) << "the reload question comes at once";
    EXPECT_TRUE(reload.Questions().front().contains(QString::fromStdString(copy)));
    TMyRichEdit* editor = viewer->ActiveEditor();
    EXPECT_EQ(editor->text().toStdString(), instrumented) << "the viewer shows the new file";
    EXPECT_FALSE(editor->isModified());
    const TProjectRow* row = nullptr;
    for (const TProjectRow& each : projectWindow->Manager.Rows)
        if (each.Caption == kUnit) row = &each;
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Instrumented);
    EXPECT_EQ(row->Module.LastBranch - row->Module.FirstBranch + 1, EntryProbesIn(instrumented));

    // Ctrl+S keeps the instrumented unit.
    main->Menu.item("Save1")->trigger();
    EXPECT_EQ(ReadBytes(copy), instrumented);
}

TEST_F(UnsavedEditsTest, CompileProjectCompilesTheViewersText) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    main->Settings.CompilerPath = "fpc";
    const std::string copy = OpenUnit();
    Type("  Undeclared42;\n", LineHolding("InWord := False;"));
    main->Menu.item("CompileProject1")->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().kind, TScriptedDialogs::TKind::Error);
    EXPECT_EQ(dialogs.shown().back().text, DMStrings().GetText("@comp1"));
    bool named = false;
    for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
        named = named || FrmErrors()->LBErrors->item(line)->text().contains("Undeclared42");
    EXPECT_TRUE(named) << "the compiler saw the typed statement";
    EXPECT_NE(ReadBytes(copy).find("Undeclared42"), std::string::npos);
    EXPECT_FALSE(viewer->ActiveEditor()->isModified());
    EXPECT_TRUE(reload.Questions().isEmpty()) << "a compile rewrites no source";
}
