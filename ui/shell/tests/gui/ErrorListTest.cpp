/*
 * Drives the compiler-output list window with Enter presses and checks which file and line it
 * hands to the jump target. SetUp writes a one-line unit1.pas into a temporary folder and installs
 * a RecordingTarget that resolves names against that folder. TearDown removes the target and turns
 * ServerMode off again, since one test sets it. The tests expect a recorded jump only for a file
 * that exists there and only outside server mode. The last test checks that the FrmErrors accessor
 * hands back one window until it is deleted, and then builds another.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "ui/kit/ErrorList.h"

namespace {

// The project manager and source viewer as the jump sees them: names resolve
// against one folder, and every jump is recorded.
class RecordingTarget : public IErrorListTarget {
  public:
    explicit RecordingTarget(const QString& folder) : folder_(folder) {}
    // Joins the name to the folder without checking whether such a file exists.
    QString ResolveUnitFile(const QString& name) override { return QDir(folder_).filePath(name); }
    void ShowFileAt(const QString& path, int line, int /*column*/) override {
        // Keeps only path and line; the column is dropped, so no test can check it.
        shown.push_back({path, line});
    }
    std::vector<std::pair<QString, int>> shown;

  private:
    QString folder_;
};

class ErrorListJump : public ::testing::Test {
  protected:
    void SetUp() override {
        // The unit has to exist on disk so that a jump naming unit1.pas has a file to go to;
        // other.pas is never written.
        QFile unit(unitPath());
        ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
        unit.write("unit unit1;\n");
        SetErrorListTarget(&target);
    }
    void TearDown() override {
        SetErrorListTarget(nullptr);
        ServerMode = false;
    }
    QString unitPath() const { return QDir(folder.path()).filePath("unit1.pas"); }

    // Adds `text` with `line` attached and presses Enter on it.
    void jumpFrom(const QString& text, int line) {
        // Clearing first keeps row 0 the line just added, even when one test calls this twice.
        window.clear();
        window.addLine(text, line);
        window.LBErrors->setCurrentRow(0);
        // sendEvent delivers the key straight to the list, so the window needs neither to be shown
        // nor to have focus.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window.LBErrors, &enter);
    }

    QTemporaryDir folder;
    // Declared after folder because members are built in declaration order, so folder.path()
    // already exists when the target copies it.
    RecordingTarget target{folder.path()};
    TFrmErrors window{nullptr};
};

TEST_F(ErrorListJump, EngineWarningGoesToItsAttachedLine) {
    jumpFrom("unit1.pas, 12: \"end\" instead of \"begin\" expected.", 12);
    ASSERT_EQ(target.shown.size(), 1u);
    EXPECT_EQ(target.shown[0], std::make_pair(unitPath(), 12));
    // The front of LastActions is the newest trace entry, here the click handler's name.
    EXPECT_EQ(LastActions.front(), "TFrmErrors.LBErrorsClick");
}

TEST_F(ErrorListJump, CompilerLineGoesToTheLineInParentheses) {
    // The attached line is 0, so the 34 can only come from the "(34,7)" in the text; the 7 is the
    // column, which the target drops.
    jumpFrom("unit1.pas(34,7) Error: Identifier not found \"x\"", 0);
    ASSERT_EQ(target.shown.size(), 1u);
    EXPECT_EQ(target.shown[0], std::make_pair(unitPath(), 34));
}

TEST_F(ErrorListJump, MissingFileOrServerModeDoesNothing) {
    // other.pas was never written, so there is no jump; the second call names the existing unit
    // but runs with ServerMode on.
    jumpFrom("other.pas(3,1) Error: e", 0);
    ServerMode = true;
    jumpFrom("unit1.pas(3,1) Error: e", 0);
    EXPECT_TRUE(target.shown.empty());
}

TEST(ErrorList, EngineLinesKeepTheirSourceLineAndAccessorMakesOneWindow) {
    // The second call gives the same pointer, so the accessor keeps a single window.
    TFrmErrors* list = FrmErrors();
    EXPECT_EQ(FrmErrors(), list);
    EXPECT_EQ(list->windowTitle(), "Compiler Output");
    list->clear();
    list->warningList().addLine("a.pas, 7: Parsing aborted.", 7);
    // Changes made through warningList() reach LBErrors itself, as the enabled check shows.
    list->warningList().setEnabled(false);
    EXPECT_FALSE(list->LBErrors->isEnabled());
    list->warningList().setEnabled(true);
    list->warningList().showList();
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->LBErrors->count(), 1);
    EXPECT_EQ(list->LBErrors->item(0)->data(Qt::UserRole).toInt(), 7);
    // After the delete the accessor builds a fresh window instead of returning the deleted one,
    // and that window is deleted too.
    delete list;
    EXPECT_NE(FrmErrors(), nullptr);
    delete FrmErrors();
}

}  // namespace
