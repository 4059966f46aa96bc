// The project manager window's file commands on the offscreen platform: the
// ZIP button with its questions, the offer to move the project into the
// results folder, the messages of a failed entry rewrite, and combining
// units with the offer to compile the result.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include "engine/scanner/PascalScanner.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"

namespace {

// Each test gets a fresh temporary folder holding p.dpr, whose uses clause names U.pas. The
// scripted dialogs record every message shown and hand out queued answers. The vectors record what
// the window asks to load or open with the shell, in place of the real actions.
class ProjectFilesWindowTest : public ::testing::Test {
  protected:
    // The files are written before OpenProject so that U.pas exists when it is listed, while
    // Gone.pas is listed without any file.
    ProjectFilesWindowTest() {
        write("p.dpr", "program p;\nuses\n  U in 'U.pas';\nbegin\nend.\n");
        write("U.pas", "unit U;\ninterface\nimplementation\nend.\n");
        // Replacing OpenWithShell lets a test see which file would be opened, without starting a
        // desktop program.
        window->OpenWithShell = [this](const std::string& file) { opened.push_back(file); };
        window->OpenProject(path("p.dpr"), {path("U.pas"), path("Gone.pas")}, false);
    }

    // Joins the name onto the temporary folder and returns a std::string, the form the window's
    // methods take.
    std::string path(const QString& name) const {
        return QDir(folder.path()).filePath(name).toStdString();
    }
    // A failed ASSERT here returns only from this helper, but it still marks the test as failed.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing or unreadable file reads as empty bytes, so a later comparison fails instead of
    // throwing.
    QByteArray read(const QString& name) const {
        QFile file(QString::fromStdString(path(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    std::vector<std::string> loaded;
    std::vector<std::string> opened;
    // Members are set up in declaration order, so main and loaded already exist when the window is
    // built with them.
    TFrmProject* window = new TFrmProject(main.get(), main->PasPPrint1,
                                          [this](const std::string& f) { loaded.push_back(f); });
};

}  // namespace

// Only U.pas exists among the listed units, so the message counts one file. The archive must start
// with the ZIP local header signature.
TEST_F(ProjectFilesWindowTest, ZipOfOneFoundUnitSpeaksInTheSingular) {
    dialogs.answerQuestion(true);
    window->TBZip->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("1 file was added."))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(opened, std::vector<std::string>{path("p.zip")});
    EXPECT_TRUE(read("p.zip").startsWith("PK\x03\x04"));
}

// Answering no keeps the old bytes and opens the existing archive instead.
TEST_F(ProjectFilesWindowTest, AnExistingArchiveIsShownOnNoAndReplacedOnYes) {
    write("p.zip", "an older archive");
    dialogs.answerQuestion(false);
    window->TBZipClick();
    EXPECT_EQ(read("p.zip"), "an older archive");
    EXPECT_EQ(opened, std::vector<std::string>{path("p.zip")});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("p.zip"));

    // Yes replaces the archive and no turns down the second question, so opened still has one
    // entry. allAnswersUsed shows that both questions were asked.
    dialogs.answerQuestion(true);
    dialogs.answerQuestion(false);
    window->TBZipClick();
    EXPECT_TRUE(read("p.zip").startsWith("PK\x03\x04"));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// ResultsDir is global, so it is saved here and put back at the end.
TEST_F(ProjectFilesWindowTest, TheMoveIsOfferedOnlyForAProjectOutsideTheResultsFolder) {
    const std::string savedResultsDir = ResultsDir;
    ResultsDir = path("results") + "/";
    QDir(folder.path()).mkdir("results");
    // An empty name, the no-project text and a project already in the results folder each return
    // without asking.
    window->AskMoveProject("");
    window->AskMoveProject(DMStrings().GetText("@noproject").toStdString());
    window->AskMoveProject(path("results/p.dpr"));
    EXPECT_TRUE(dialogs.shown().empty());

    dialogs.answerQuestion(false);
    window->AskMoveProject(path("p.dpr"));
    EXPECT_TRUE(loaded.empty());
    dialogs.answerQuestion(true);
    // On yes, the load callback gets the project's original path, and the second question names
    // the results folder.
    window->AskMoveProject(path("p.dpr"));
    EXPECT_EQ(loaded, std::vector<std::string>{path("p.dpr")});
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(QString::fromStdString(ResultsDir)));
    ResultsDir = savedResultsDir;
}

// A unit of the project whose entry the project file no longer holds.
TEST_F(ProjectFilesWindowTest, AFailedEntryRewriteIsShownAsAnError) {
    // The rewritten project file has no uses clause, so U.pas has no entry to replace and
    // UpdateDprEntry shows an Error dialog.
    write("p.dpr", "program p;\nbegin\nend.\n");
    window->Manager.UpdateDprEntry(path("U.pas"), path("results/U.pas"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Error);
    EXPECT_TRUE(
        dialogs.shown()[0].text.startsWith("There was a problem with updating the DPR file."));
}

// The test is skipped without fpc. U uses V, so the combined unit only compiles when it holds both
// units.
TEST_F(ProjectFilesWindowTest, CombinedUnitsAreOpenedAndCompileOnYes) {
    if (QStandardPaths::findExecutable("fpc").isEmpty())
        GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    write("U.pas",
          "unit U;\ninterface\nuses V;\nfunction Answer: Integer;\nimplementation\n"
          "function Answer: Integer;\nbegin\nResult := Base * 2;\nend;\nend.\n");
    write("V.pas", "unit V;\ninterface\nconst Base = 21;\nimplementation\nend.\n");
    window->OpenProject(path("p.dpr"), {path("U.pas"), path("V.pas")}, false);
    // Selecting both rows enables Combine Units.
    window->ListView1->selectAll();
    ASSERT_TRUE(window->CombineUnits1->isEnabled());
    std::vector<bool> compiled;
    // The real compiler of the main window runs here, and its result is recorded.
    window->CompileFile = [this, &compiled](const std::string& file) {
        compiled.push_back(main->CompileFile(file, true));
    };
    dialogs.answerQuestion(true);
    window->CombineUnits1->trigger();
    EXPECT_EQ(loaded, std::vector<std::string>{path("CombinedUnit.pas")});
    EXPECT_EQ(compiled, std::vector<bool>{true}) << "Free Pascal accepts the combined unit";
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_TRUE(window->ToolBar1->isEnabled());
}

TEST_F(ProjectFilesWindowTest, ACombinedUnitThatCannotBeWrittenIsReportedAndTheCommandsComeBack) {
    write("V.pas", "unit V;\ninterface\nimplementation\nend.\n");
    window->OpenProject(path("p.dpr"), {path("U.pas"), path("V.pas")}, false);
    // A file now stands where the folder should be, so CombinedUnit.pas cannot be created there.
    window->Manager.DprDir = path("p.dpr") + "/";  // a file stands where the folder should
    window->ListView1->selectAll();
    // The handler is called directly. It must still enable the toolbar and ZIP button again after
    // it fails.
    window->CombineUnits1Click();
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(dialogs.shown().empty()) << "no offer to compile what was not written";
    const QListWidget* lines = FrmErrors()->LBErrors;
    ASSERT_GE(lines->count(), 1);
    EXPECT_TRUE(lines->item(lines->count() - 1)->text().contains("could not be written"));
    EXPECT_TRUE(window->ToolBar1->isEnabled());
    EXPECT_TRUE(window->TBZip->isEnabled());
}

namespace {

// The entry names of the archive `zip`, as unzip's own lister reads them.
QStringList ZipEntries(const QString& zip) {
    // zipinfo -1 prints one entry name per line. If it does not finish within 30 seconds, the
    // result is an empty list.
    QProcess lister;
    lister.start("zipinfo", {"-1", zip});
    if (!lister.waitForFinished(30000)) return {};
    QStringList names = QString::fromUtf8(lister.readAllStandardOutput()).split('\n');
    // The final newline leaves an empty string, which is removed. Sorting lets the result be
    // compared with a sorted list.
    names.removeAll(QString());
    names.sort();
    return names;
}

// A project opened in the main window with the options a user has by default (the sources
// are not overwritten, so the project is taken into the results folder): its ZIP keeps every
// unit under its folder below the project's folder, and a unit from outside it under its
// absolute path, so that units of one file name from different folders stay apart.
TEST_F(ProjectFilesWindowTest, TheZipKeepsTheFoldersOfTheUnits) {
    // Unit3 lies outside the proj folder, while Unit1 and Unit2 lie below it.
    if (QStandardPaths::findExecutable("zipinfo").isEmpty()) GTEST_SKIP() << "no zipinfo";
    const std::string savedResultsDir = ResultsDir;
    QDir(folder.path()).mkpath("results");
    ResultsDir = path("results") + "/";
    QDir(folder.path()).mkpath("proj/sub");
    QDir(folder.path()).mkpath("shared/sub");
    const auto unit = [this](const QString& file, const char* name) {
        write(file, "unit " + QByteArray(name) + ";\ninterface\nimplementation\nend.\n");
    };
    unit("proj/Unit1.pas", "Unit1");
    unit("proj/sub/Unit2.pas", "Unit2");
    unit("shared/sub/Unit3.pas", "Unit3");
    write("proj/demo.dpr",
          "program demo;\nuses\n  Unit1 in 'Unit1.pas',\n"
          "  Unit2 in 'sub/Unit2.pas',\n  Unit3 in '../shared/sub/Unit3.pas';\n"
          "begin\nend.\n");
    // The window must be attached before the load so that the main window fills it, giving three
    // rows.
    main->AttachProjectManager(window);
    main->LoadSourceFile(path("proj/demo.dpr"));
    ASSERT_EQ(window->ListView1->rowCount(), 3);
    dialogs.answerQuestion(false);
    window->TBZip->trigger();
    // The name comes from the Manager because the project may have been taken into the results
    // folder.
    const QString archive = QString::fromStdString(window->Manager.ZipArchiveName());
    QString outside = QDir::cleanPath(QString::fromStdString(path("shared/sub/Unit3.pas")));
    // The absolute path loses its leading slashes, so that "/x/shared/sub/Unit3.pas" becomes
    // "x/shared/sub/Unit3.pas".
    while (outside.startsWith('/'))
        outside.remove(0, 1);
    QStringList expected{outside, "Unit1.pas", "sub/Unit2.pas"};
    expected.sort();
    EXPECT_EQ(ZipEntries(archive), expected) << archive.toStdString();
    ResultsDir = savedResultsDir;
}

}  // namespace
