// The error list's jump in the real main window, wired as the program wires
// it (project manager, source viewer, AttachRunWindows): a double click or
// Enter on a line opens the file it names in the source viewer with the caret
// at the line and column it names. A table of the line forms the compiler and
// the engine write: bare names, absolute and relative folders, a unit of the
// results folder (the compiler ran there), a name only the project manager
// knows, and lines that name no file.

#include <filesystem>

#include <gtest/gtest.h>
#include <QListWidget>
#include <QTest>

#include "runs/tests/support/RunsTestSupport.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCallProject =
    fs::path(WK_RUNS_FIXTURES) / "../../../views/tests/fixtures/CallProject";

class ErrorJump : public ::testing::Test {
  protected:
    ErrorJump() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        AttachRunWindows(*main, *projectWindow);
        main->PasPPrint1.Options.OverwritePAS = true;
        fs::create_directories(folder.File("project/lib"));
        fs::create_directories(folder.File("results"));
        for (const char* name : {"CallDemo.dpr", "Shapes.pas", "Walker.pas"})
            fs::copy_file(kCallProject / name, folder.File(std::string("project/") + name));
        fs::copy_file(kCallProject / "Shapes.pas", folder.File("project/lib/Extra.pas"));
        fs::copy_file(kCallProject / "Walker.pas", folder.File("results/Walker.pas"));
        main->LoadSourceFile(folder.File("project/CallDemo.dpr"));
    }
    ~ErrorJump() override {
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    TFrmSource* Viewer() const { return main->findChild<TFrmSource*>(); }

    TTempFolder folder;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* projectWindow = ProjectWindowFor(*main);
};

TEST_F(ErrorJump, EveryLineFormOpensItsFileAtItsLineAndColumn) {
    const std::string project = folder.File("project");
    struct Case {
        const char* what;
        std::string compiledIn;  // the folder the compiler ran in
        std::string line;
        int attached;                // the engine's line number, 0 for compiler lines
        std::string file;            // expected; empty: the jump does nothing
        int caretLine, caretColumn;  // 1-based
        bool doubleClick;
    };
    const Case cases[] = {
        {"bare name with line and column", project,
         "Shapes.pas(3,5) Error: Identifier not found \"x\"", 0, folder.File("project/Shapes.pas"),
         3, 5, true},
        {"absolute folder", project,
         folder.File("project/Walker.pas") + "(5,2) Fatal: Syntax error, \";\" expected", 0,
         folder.File("project/Walker.pas"), 5, 2, false},
        {"a column past the line's end", project, "Walker.pas(4,9) Error: e", 0,
         folder.File("project/Walker.pas"), 4, 1, true},
        {"relative folder, line only", project, "lib/Extra.pas(6) Hint: Value never used", 0,
         folder.File("project/lib/Extra.pas"), 6, 1, true},
        {"a unit of the results folder, compiled there", folder.File("results"),
         "Walker.pas(5,7) Warning: Local variable \"i\" does not seem to be initialized", 0,
         folder.File("results/Walker.pas"), 5, 7, false},
        {"a name only the project manager knows", folder.File("results"),
         "Shapes.pas(2,1) Note: Local variable \"n\" not used", 0,
         folder.File("project/Shapes.pas"), 2, 1, true},
        {"the engine's warning with its attached line", project,
         folder.File("project/Walker.pas") + ", 7: \"end\" instead of \"begin\" expected.", 7,
         folder.File("project/Walker.pas"), 7, 1, false},
        {"a file that is nowhere", project, "Nowhere.pas(3,1) Error: e", 0, "", 0, 0, true},
        {"a line without a file", project, "Fatal: Compilation aborted", 0, "", 0, 0, false},
    };
    TFrmErrors* errors = FrmErrors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another file first, so that a jump that does nothing shows.
        Viewer()->ShowFile(folder.File("project/CallDemo.dpr"));
        errors->clear();
        errors->setSourceFolder(QString::fromStdString(c.compiledIn));
        errors->addLine(QString::fromStdString(c.line), c.attached);
        errors->show();
        errors->LBErrors->setCurrentRow(0);
        if (c.doubleClick) {
            const QRect row = errors->LBErrors->visualItemRect(errors->LBErrors->item(0));
            QTest::mouseClick(errors->LBErrors->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(errors->LBErrors->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            QTest::keyClick(errors->LBErrors, Qt::Key_Return);
        }
        const std::string expected = c.file.empty() ? folder.File("project/CallDemo.dpr") : c.file;
        EXPECT_EQ(fs::path(Viewer()->ActiveFileName()), fs::path(expected));
        if (c.file.empty()) continue;
        TMyRichEdit* editor = Viewer()->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isModified()) << "the key that jumped typed nothing";
        int line = 0;
        int column = 0;
        editor->getCursorPosition(&line, &column);
        EXPECT_EQ(line + 1, c.caretLine);
        EXPECT_EQ(column + 1, c.caretColumn);
    }
}

}  // namespace
