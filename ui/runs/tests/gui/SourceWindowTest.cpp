// The source viewer on the offscreen platform, with fake ports.

#include <Qsci/qscicommandset.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/FindDialog.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"
#include "ui/runs/tests/support/FakeViewerPorts.h"

namespace {

// Branch 5 is the routine's body with an inner block, branch 6.
constexpr char kInstrumented[] =
    "unit Probed;\n"       // 0
    "interface\n"          // 1
    "implementation\n"     // 2
    "procedure Work;\n"    // 3
    "begin __i_ (5);\n"    // 4
    "  A;\n"               // 5
    "  if B then\n"        // 6
    "  begin __i_ (6);\n"  // 7
    "    C;\n"             // 8
    "  __e_ (6); end;\n"   // 9
    "  D;\n"               // 10
    "__e_ (5); end;\n"     // 11
    "procedure Idle;\n"    // 12
    "begin __i_ (7);\n"    // 13
    "__e_ (7); end;\n"     // 14
    "end.\n";              // 15

// Each test gets a fresh temporary folder and a parentless viewer wired to the three fakes. A test
// scripts answers before the call that asks.
class SourceWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder that could not be made aborts the test before any file is written.
        ASSERT_TRUE(folder_.isValid());
        window_ = std::make_unique<TFrmSource>(nullptr, host_, figures_, questions_);
    }

    // The returned path is Qt's form of the file name, which is also the key that ShowFile and
    // `host_.ranges` use. The file is flushed and closed when `file` leaves scope, before the
    // viewer reads it.
    std::string Write(const QString& name, const QByteArray& bytes) {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName().toStdString();
    }
    static QByteArray Read(const std::string& path) {
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened reads as empty, so it fails any comparison with expected
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Panel 0 shows the caret as 1-based line and column, panel 2 the file's branch range, and
    // panel 3 the branch at the caret.
    QString Panel(int i) const { return window_->StatusPanels[i]->text(); }
    std::pair<int, int> CaretPlace() const {
        int line = -1;
        int column = -1;
        window_->ActiveEditor()->getCursorPosition(&line, &column);
        return {line, column};
    }
    void CaretTo(int line, int column = 0) {
        window_->ActiveEditor()->setCursorPosition(line, column);
        // The status is refreshed explicitly after the caret moves, so Panel reads the new place.
        window_->UpdateStatus(window_->ActiveEditor());
    }
    // Moves the file's stamp, as another program's write would.
    static void Touch(const std::string& path, const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The file is reopened because setFileTime needs an open file. Pushing the stamp five
        // seconds ahead keeps it distinct from the one taken at open, even when both writes fall
        // in the same second.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                         QFileDevice::FileModificationTime);
    }

    QTemporaryDir folder_;
    TFakeViewerHost host_;
    TFakeBranchFigures figures_;
    TScriptedQuestions questions_;
    std::unique_ptr<TFrmSource> window_;
};

// No reload answer is scripted, so the changed text must arrive without a reload question.
TEST_F(SourceWindow, AFileOpenInOtherLetterCaseReusesItsTabAndIsReloaded) {
    const std::string path = Write("Case.pas", "unit Case;\n");
    window_->ShowFile(path);
    Touch(path, "unit Case; { changed }\n");
    const QString upper = QString::fromStdString(path).toUpper();
    window_->ShowFile(upper.toStdString());
    EXPECT_EQ(window_->PC->count(), 1);
    EXPECT_EQ(window_->ActiveEditor()->text(), "unit Case; { changed }\n");
}

TEST_F(SourceWindow, SaveQuestionNoClosesWithoutSavingCancelKeepsTheTab) {
    const std::string first = Write("First.pas", "unit First;\n");
    const std::string second = Write("Second.pas", "unit Second;\n");
    window_->ShowFile(first);
    window_->ShowFile(second);
    // A second tab enables the next-source command.
    EXPECT_TRUE(host_.nextSourceEnabled);
    for (int i = 0; i < 2; ++i) {
        window_->PC->setCurrentIndex(i);
        window_->ActiveEditor()->append("x");
    }

    // The first answer (No) closes the first tab without writing it; Cancel on the second tab
    // stops CloseAll, leaving one tab open and both files untouched.
    questions_.saveAnswers = {ISourceQuestions::TSaveAnswer::No,
                              ISourceQuestions::TSaveAnswer::Cancel};
    EXPECT_FALSE(window_->CloseAll());
    EXPECT_EQ(window_->PC->count(), 1);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Read(first), "unit First;\n");
    EXPECT_EQ(Read(second), "unit Second;\n");

    // The remaining tab is saved. This makes three save questions in all, and Second.pas grows by
    // the one appended "x": 12 + 13 + 1 bytes across both files.
    questions_.saveAnswers = {ISourceQuestions::TSaveAnswer::Yes};
    EXPECT_TRUE(window_->CloseAll());
    EXPECT_EQ(window_->PC->count(), 0);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(host_.menuStateUpdates, 1);
    EXPECT_EQ(questions_.saveQuestions, 3);
    EXPECT_EQ(Read(first).size() + Read(second).size(), std::size_t(12 + 13 + 1));
}

TEST_F(SourceWindow, StatusLineNamesTheBranchAroundTheCaret) {
    const std::string path = Write("Probed.pas", kInstrumented);
    // The range {5, 7} puts the file in the project. The viewer then enables deinstrumenting, not
    // instrumenting.
    host_.ranges[path] = {5, 7};
    figures_.exists = true;
    // Branch 5 has 1 hit and 40 ms, and branch 6 has 3 hits and 12 ms. Branch 7 has no entry.
    figures_.figures = {{5, {1, 40}}, {6, {3, 12}}};
    window_->ShowFile(path);
    EXPECT_EQ(Panel(2), "Branches 5 .. 7");
    EXPECT_FALSE(host_.instrumentEnabled);
    EXPECT_TRUE(host_.deinstrumentEnabled);

    struct Case {
        int line;
        QString status;
    };
    const Case cases[] = {
        {8, "Branch 6, 3 times, 12 milliseconds"},   // inside the inner block
        {10, "Branch 5, 1 times, 40 milliseconds"},  // after the inner block's exit probe
        {14, "No profile information for branch 7"},
        {15, "No code for this cursor position"},  // after the last routine
    };
    for (const Case& c : cases) {
        CaretTo(c.line, 2);
        EXPECT_EQ(Panel(3), c.status) << "line " << c.line;
        // The caret at (8, 2) reads "9:  3", since line and column are each shown plus one.
        EXPECT_EQ(Panel(0), QStringLiteral("%1:  3").arg(c.line + 1));
    }
}

// With no range entry, the fake reports {-2, -2} for the file.
TEST_F(SourceWindow, AFileOutsideTheProjectHasNoBranchInformation) {
    const std::string path = Write("Outside.pas", kInstrumented);
    window_->ShowFile(path);
    CaretTo(8);
    EXPECT_EQ(Panel(2), "Not in project");
    EXPECT_EQ(Panel(3), "No branch information");
    EXPECT_FALSE(host_.instrumentEnabled || host_.deinstrumentEnabled);
}

TEST_F(SourceWindow, SearchFromTheCaretSkipsAMatchAtTheCaretAndDoesNotWrap) {
    TScriptedDialogs dialogs;
    window_->ShowFile(Write("Find.pas", "alpha beta\nbeta gamma\nalpha\n"));
    // Column 6 is where the first "beta" starts, so the match at the caret is skipped and the next
    // one ends at (1, 4).
    CaretTo(0, 6);  // before "beta" on the first line
    ASSERT_TRUE(window_->Search(false, false, true, "beta"));
    int line = -1, column = -1;
    window_->ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(std::pair(line, column), std::pair(1, 4));  // after the second line's "beta"
    EXPECT_EQ(window_->ActiveEditor()->selectedText(), "beta");

    EXPECT_FALSE(window_->Search(false, false, false, "beta"));  // no wrap to the first line
    window_->ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(std::pair(line, column), std::pair(1, 4));
    // TScriptedDialogs records each message shown; the failed search shows exactly one.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "String not found");

    // With the first two flags set, the search finds "alpha" despite case and leaves the caret at
    // (0, 5), the end of the first line's word.
    EXPECT_TRUE(window_->Search(true, true, true, "ALPHA"));
    window_->ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(std::pair(line, column), std::pair(0, 5));
}

TEST_F(SourceWindow, FindDialogSearchesFromTheCaretAndClosesWhenNothingIsFound) {
    TScriptedDialogs dialogs;
    window_->ShowFile(Write("Dialog.pas", "Alpha alpha\nalpha\n"));
    // Find fills the dialog's text from this selection.
    window_->ActiveEditor()->setSelection(0, 0, 0, 5);  // "Alpha", caret after it
    window_->Find();
    ASSERT_NE(window_->FindDialog1, nullptr);
    EXPECT_TRUE(window_->FindDialog1->isVisible());
    EXPECT_EQ(window_->FindDialog1->FindText->text(), "Alpha");
    window_->FindDialog1->FindNext();  // without Match case: the second word
    EXPECT_EQ(CaretPlace(), std::pair(0, 11));
    window_->FindAgain();  // case-sensitive: no further "Alpha"
    EXPECT_EQ(CaretPlace(), std::pair(0, 11));
    window_->FindDialog1->MatchCase->setChecked(true);
    window_->FindDialog1->FindNext();
    EXPECT_FALSE(window_->FindDialog1->isVisible());
    // One message comes from the failed FindAgain and one from this failed FindNext.
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(SourceWindow, SaveAsNextTabAndCloseByName) {
    const std::string first = Write("One.pas", "unit One;\r\n");
    window_->ShowFile(first);
    TMyRichEdit* created = window_->CreateNewFile();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(window_->PC->count(), 2);
    // A new file starts as a single CRLF line break.
    EXPECT_EQ(created->text(), "\r\n");
    const std::string copy = folder_.filePath("Two.pas").toStdString();
    created->setText("unit Two;\r\n");
    // SaveAs retitles the tab and makes the new path the active file name.
    EXPECT_TRUE(window_->SaveAs(copy));
    EXPECT_EQ(Read(copy), "unit Two;\r\n");
    EXPECT_EQ(window_->PC->tabText(1), "Two.pas");
    EXPECT_EQ(window_->ActiveFileName(), copy);

    // From the last tab, NextTab wraps round to the first.
    window_->NextTab();
    EXPECT_EQ(window_->ActiveFileName(), first);
    std::vector<std::string> open;
    window_->GetOpenFiles(open);
    EXPECT_EQ(open, (std::vector<std::string>{first, copy}));
    // The name is matched regardless of letter case. The tab was just saved, so it closes without
    // a save question, and one tab left disables next-source.
    window_->CloseFileByName(QString::fromStdString(copy).toLower().toStdString());
    EXPECT_EQ(window_->PC->count(), 1);
    EXPECT_FALSE(host_.nextSourceEnabled);
    EXPECT_EQ(questions_.saveQuestions, 0);
}

TEST_F(SourceWindow, ASaveThatFailsKeepsTheTabAndItsEdits) {
    TScriptedDialogs dialogs;
    const std::string path = Write("Gone.pas", "unit Gone;\n");
    window_->ShowFile(path);
    window_->ActiveEditor()->append("{ edit }\n");
    // Writing into a folder that does not exist fails and shows a message.
    EXPECT_FALSE(window_->SaveAs(folder_.filePath("missing/Gone.pas").toStdString()));
    QFile::remove(QString::fromStdString(path));
    QDir(folder_.path()).mkdir("Gone.pas");  // the file's name is now a folder: writing it fails
    questions_.saveAnswers = {ISourceQuestions::TSaveAnswer::Yes};
    // Answering Yes attempts the save, which fails and shows the second message; the close is
    // refused, and the tab keeps its text and modified flag.
    EXPECT_FALSE(window_->CloseActiveFile());
    EXPECT_EQ(window_->PC->count(), 1);
    EXPECT_TRUE(window_->ActiveEditor()->isModified());
    EXPECT_EQ(window_->ActiveEditor()->text(), "unit Gone;\n{ edit }\n");
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(SourceWindow, TheEditorLeavesTheCommandsKeysAlone) {
    window_->ShowFile(Write("Keys.pas", "unit Keys;\n"));
    // These keys must not be bound to any of the editor's standard commands.
    QsciCommandSet* commands = window_->ActiveEditor()->standardCommands();
    for (QKeyCombination key : {Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_A,
                                Qt::CTRL | Qt::Key_Delete})
        EXPECT_EQ(commands->boundTo(key.toCombined()), nullptr)
            << QKeySequence(key).toString().toStdString();
    // Keys no command owns keep their editor bindings.
    EXPECT_NE(commands->boundTo((Qt::CTRL | Qt::Key_Z).toCombined()), nullptr);
}

TEST_F(SourceWindow, GoToLineIgnoresAnEntryThatIsNoNumber) {
    TScriptedDialogs dialogs;
    window_->ShowFile(Write("Lines.pas", "a\nb\nc\nd\n"));
    dialogs.answerInput(QString("3"));
    dialogs.answerInput(QString("three"));
    int line = -1, column = -1;
    window_->GoLine();
    window_->ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 2);
    window_->GoLine();
    window_->ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(SourceWindow, ReloadFollowsTheSettingAndNeverDropsEditsWithoutAQuestion) {
    // `before` and `after` are the host's reload setting around CheckReload. At 0 nothing is asked
    // or reloaded. At 1 or 2 the viewer asks, with answers moving the setting (e.g. 1 and Yes
    // gives 2, 2 and Never gives 0). At 3 it reloads unasked, unless there are edits, where No
    // drops the setting to 1.
    struct Case {
        std::uint8_t before;
        bool modified;
        std::deque<TReloadAnswer> answers;
        bool reloaded;
        std::uint8_t after;
    };
    const Case cases[] = {
        {0, false, {}, false, 0},
        {1, false, {TReloadAnswer::No}, false, 1},
        {1, false, {TReloadAnswer::Yes}, true, 2},
        {2, false, {TReloadAnswer::Always}, true, 3},
        {2, false, {TReloadAnswer::Never}, false, 0},
        {3, false, {}, true, 3},
        {3, true, {TReloadAnswer::No}, false, 1},
        {0, true, {}, false, 0},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(number);
        // Each case has its own file, so no earlier tab is reused.
        const std::string path = Write(QStringLiteral("Reload%1.pas").arg(number++), "old\n");
        window_->ShowFile(path);
        if (c.modified) window_->ActiveEditor()->append("edit\n");
        Touch(path, "new\n");
        host_.reloadFile = c.before;
        questions_.reloadAnswers = c.answers;
        const int asked = questions_.reloadQuestions;
        window_->CheckReload();
        // Each scripted answer must be used by exactly one question.
        EXPECT_EQ(questions_.reloadQuestions - asked, static_cast<int>(c.answers.size()));
        if (!c.answers.empty()) {
            EXPECT_EQ(questions_.lastEditsWouldBeLost, c.modified);
        }
        EXPECT_EQ(window_->ActiveEditor()->text() == "new\n", c.reloaded);
        EXPECT_EQ(host_.reloadFile, c.after);
        // No discards the case's edits on close; clearing stops a leftover answer leaking into the
        // next case.
        questions_.saveAnswers = {ISourceQuestions::TSaveAnswer::No};
        window_->CloseActiveFile();
        questions_.saveAnswers.clear();
    }
}

TEST_F(SourceWindow, AChangeOfSizeAloneIsSeen) {
    const std::string path = Write("Same.pas", "old\n");
    window_->ShowFile(path);
    const QDateTime stamp = QFileInfo(QString::fromStdString(path)).lastModified();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write("newer\n");
    // The old stamp is restored, so only the size differs from what the viewer recorded.
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    // Setting 3 reloads without a question, so the test needs no scripted answer.
    host_.reloadFile = 3;
    window_->CheckReload();
    EXPECT_EQ(window_->ActiveEditor()->text(), "newer\n");
}

// A command that writes a file again with the text the tab shows (a format
// that changed nothing) leaves nothing to reload and asks nothing.
TEST_F(SourceWindow, AFileWrittenAgainWithTheSameTextAsksNothing) {
    const std::string path = Write("Unchanged.pas", "text\n");
    window_->ShowFile(path);
    // The stamp moves but the bytes match the tab's text, so nothing is asked.
    Touch(path, "text\n");
    host_.reloadFile = 2;
    const int asked = questions_.reloadQuestions;
    window_->CheckReload();
    EXPECT_EQ(questions_.reloadQuestions, asked);
    Touch(path, "other text\n");
    questions_.reloadAnswers = {TReloadAnswer::Yes};
    window_->CheckReload();
    EXPECT_EQ(questions_.reloadQuestions, asked + 1);
    EXPECT_EQ(window_->ActiveEditor()->text(), "other text\n");
}

TEST_F(SourceWindow, GutterMarksFollowHitsAndNeedProfileData) {
    const std::string path = Write("Marks.pas", kInstrumented);
    host_.ranges[path] = {5, 7};
    // Branch 5 has 2 hits and branch 6 none. Branch 7 is absent from the table.
    figures_.figures = {{5, {2, 1}}, {6, {0, 0}}};
    window_->ShowFile(path);
    TMyRichEdit* editor = window_->ActiveEditor();
    EXPECT_EQ(editor->markerFindNext(0, ~0u), -1);  // no profile window: no marks
    window_->RedoProfileGlyphs();
    EXPECT_EQ(editor->markerFindNext(0, ~0u), -1);

    figures_.exists = true;
    window_->RedoProfileGlyphs();
    EXPECT_EQ(editor->markersAtLine(4), 1u << TMyRichEdit::kMarkEntered);
    EXPECT_EQ(editor->markersAtLine(7), 1u << TMyRichEdit::kMarkNeverEntered);
    EXPECT_EQ(editor->markersAtLine(13), 0u);  // branch 7 has no data
}

TEST_F(SourceWindow, EditedFilesKeepTheirBytesButTheEditedLine) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray expected;
    };
    const Case cases[] = {
        {"Utf8.pas", "{ caf\xC3\xA9 }\nA := 1;\nB := '\xE2\x82\xAC';\n",
         "{ caf\xC3\xA9 }\nA := 2;\nB := '\xE2\x82\xAC';\n"},
        {"Bom.pas", "\xEF\xBB\xBF{ \xC3\xBC }\r\nA := 1;\r\n",
         "\xEF\xBB\xBF{ \xC3\xBC }\r\nA := 2;\r\n"},
        {"CrLf.pas", "unit X;\r\nA := 1;\r\nend.\r\n", "unit X;\r\nA := 2;\r\nend.\r\n"},
        {"Latin1.pas", "{ M\xFCller }\nA := 1;\n{ \xE9\xFF }\n",
         "{ M\xFCller }\nA := 2;\n{ \xE9\xFF }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        window_->ShowFile(path);
        TMyRichEdit* editor = window_->ActiveEditor();
        const QString line = editor->text(1);
        // In "A := 1;" the digit is at index 5, so 5..6 is replaced by "2".
        const int at = line.indexOf('1');
        editor->setSelection(1, at, 1, at + 1);
        editor->replaceSelectedText("2");
        window_->SaveActiveFile();
        EXPECT_EQ(Read(path), c.expected);
        EXPECT_FALSE(editor->isModified());
        // The save must leave no file with ".tmp" in its name in the folder.
        EXPECT_FALSE(QDir(folder_.path()).entryList(QDir::Files).join(' ').contains(".tmp"));
    }
}

}  // namespace
