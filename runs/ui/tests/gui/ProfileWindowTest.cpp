// The profile window on the offscreen platform over result files written by
// the tests, with a real source viewer behind the fake main window.

#include <QComboBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include "ProfileDelegates.h"
#include "ProfileFiles.h"
#include "ProfileWindow.h"
#include "ResultWindowsTest.h"
#include "ScriptedDialogs.h"

namespace {

class ProfileWindow : public TResultWindowsTest {
  protected:
    void SetUp() override {
        TResultWindowsTest::SetUp();
        // The window shares the fixture's fake host and its real source viewer.
        window_ = std::make_unique<TFrmProfile>(nullptr, host_, *viewer_);
    }

    // Thread `id`: branch b has hits id * 10 + b and time 100 * b + id.
    std::string WriteResult(int number, std::vector<std::int32_t> threads) {
        TProfileResult result;
        result.MaxHit = 3;
        result.ProgramPath = host_.folder.File("demo.exe");
        for (std::int32_t id : threads) {
            // Figures are distinct per thread and branch, so sums in the tests show which threads
            // were read: thread 2, branch 3 has hits 23 and time 302.
            TProfileThread thread{id, 10 * id, 1, 10 * id + 50, {}};
            for (std::int32_t b = 1; b <= 3; ++b)
                thread.Branches.push_back({id * 10 + b, 100 * b + id, 0, 0});
            result.Threads.push_back(thread);
        }
        const std::string path = ProfileFileName(host_.folder.Path(), number);
        WriteBytes(path, ProfileFileBytes(result));
        return path;
    }
    QTreeWidgetItem* Node(const QString& text) const {
        const auto found =
            window_->TVProfile->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Null when no node at any depth has that exact text, so tests can check before using it.
        return found.isEmpty() ? nullptr : found.front();
    }
    QStringList Column(int column) const {
        QStringList texts;
        for (int r = 0; r < window_->LVProfileEx->rowCount(); ++r)
            texts << window_->LVProfileEx->item(r, column)->data(Qt::DisplayRole).toString();
        return texts;
    }
    std::unique_ptr<TFrmProfile> window_;
};

TEST_F(ProfileWindow, TreeClickThreadChoiceAndFilterRefillTheDetailList) {
    // host_.chosen is what the fake result-file chooser returns.
    host_.chosen = std::vector{WriteResult(1, {1, 2})};
    window_->AddProfileResults();
    ASSERT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->TVProfile->topLevelItem(0)->text(0), "demo.dpr");
    ASSERT_NE(Node("Beta"), nullptr);
    // Routine times are their body branch's: Beta 301 + 302, Alpha 101 + 102.
    EXPECT_EQ(Node("Beta")->data(0, kNodeTimeRole).toLongLong(), 603);
    // A unit's time sums its routines: Beta's 603 and Alpha's 203 make 806.
    EXPECT_EQ(Node("Main.pas")->data(0, kNodeTimeRole).toLongLong(), 806);
    // The first entry covers all threads, then one entry follows per thread of the result.
    EXPECT_EQ(window_->cbThreads->count(), 3);
    EXPECT_EQ(window_->cbThreads->itemText(1), "Thread 1, Branch 1");

    window_->TVProfile->setCurrentItem(Node("Main.pas"));
    EXPECT_EQ(window_->LVProfileEx->horizontalHeaderItem(0)->text(), "Function");
    EXPECT_EQ(Column(1), (QStringList{"1", "2", "3"}));
    // Per branch, thread 1 plus thread 2: 11 + 21 = 32, 12 + 22 = 34, 13 + 23 = 36.
    EXPECT_EQ(Column(2), (QStringList{"32", "34", "36"}));  // hits of both threads

    window_->cbThreads->setCurrentIndex(2);
    // The click refills the list for the chosen thread; index 2 is thread 2, whose hits are 21, 22
    // and 23.
    window_->TVProfileClick();
    EXPECT_EQ(Column(2), (QStringList{"21", "22", "23"}));

    window_->TVProfile->setCurrentItem(Node("Alpha"));
    // A routine node lists its branches instead of functions; Alpha holds branches 1 and 2.
    EXPECT_EQ(window_->LVProfileEx->horizontalHeaderItem(0)->text(), "Branch");
    EXPECT_EQ(Column(0), (QStringList{"1", "2"}));

    // All threads at the root: 203, 403 and 603 of 1209 are 16, 33 and 49 %.
    window_->cbThreads->setCurrentIndex(0);
    window_->TVProfile->setCurrentItem(window_->TVProfile->topLevelItem(0));
    window_->SE->setValue(20);
    window_->ToolButton3->setChecked(true);
    // A 20 % threshold hides branch 1's 16 % row; branches 2 and 3 stay.
    EXPECT_EQ(Column(2), (QStringList{"2", "3"}));
    // MaxPercent reports the largest share, branch 3's 49 %.
    EXPECT_EQ(window_->MaxPercent(), 49);
    window_->ToolButton3->setChecked(false);
    // Switching the filter off brings all three rows back.
    EXPECT_EQ(Column(2), (QStringList{"1", "2", "3"}));
}

TEST_F(ProfileWindow, PreviousAndNextBranchOpenTheUnitAtTheProbe) {
    host_.chosen = std::vector{WriteResult(1, {1})};
    window_->AddProfileResults();
    window_->TVProfile->setCurrentItem(window_->TVProfile->topLevelItem(0));
    ASSERT_EQ(window_->LVProfileEx->rowCount(), 3);

    window_->NextBranch();  // no row selected: the last row
    ASSERT_EQ(host_.loaded, std::vector{host_.folder.File("Main.pas")});
    EXPECT_EQ(window_->LVProfileEx->currentRow(), 2);
    EXPECT_EQ(CaretLine(), LineOf("__i_ (3)"));
    window_->PrevBranch();
    EXPECT_EQ(CaretLine(), LineOf("__i_ (2)"));
    window_->PrevBranch();
    EXPECT_EQ(CaretLine(), LineOf("__i_ (1)"));
    window_->PrevBranch();  // at the first row: nothing moves
    // Each of the three moves loaded the unit again; the refused fourth added no load.
    EXPECT_EQ(host_.loaded.size(), 3u);
}

TEST_F(ProfileWindow, TheChartButtonOpensTheChartsOfTheSelectedUnitAtItsRoutine) {
    // The chart button stays disabled until an opener is set.
    EXPECT_FALSE(window_->BtnNassi->isEnabled()) << "no chart window to open";
    std::vector<std::pair<std::string, std::string>> opened;
    window_->SetChartOpener([&opened](const std::string& file, const std::string& routine) {
        opened.emplace_back(file, routine);
    });
    EXPECT_TRUE(window_->BtnNassi->isEnabled());
    host_.chosen = std::vector{WriteResult(1, {1})};
    window_->AddProfileResults();
    window_->TVProfile->setCurrentItem(Node("Beta"));
    // The opener gets the unit's full path and the selected routine's name.
    window_->BtnNassi->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, host_.folder.File("Main.pas"));
    EXPECT_EQ(opened[0].second, "Beta");
}

TEST_F(ProfileWindow, ACancelledChooserShowsTheEmptyWindow) {
    WriteResult(1, {1});
    // host_.chosen is left unset, so the chooser is shown once and returns nothing.
    window_->AddProfileResults();
    EXPECT_EQ(host_.chooserShown, 1);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->TVProfile->topLevelItemCount(), 1);
    // Only the root node appears, with no units under it.
    EXPECT_EQ(window_->TVProfile->topLevelItem(0)->childCount(), 0);
    std::int64_t hits = 0, time = 0;
    // Nothing was read, so there are no branch figures to report.
    EXPECT_FALSE(window_->InfoAboutBranch(1, hits, time));
}

TEST_F(ProfileWindow, MissingResultFilesAreReportedAndNothingIsRead) {
    TScriptedDialogs dialogs;
    // No result file exists, so the chooser is never shown and the error names the search pattern.
    window_->AddProfileResults();
    EXPECT_EQ(host_.chooserShown, 0);
    EXPECT_FALSE(window_->isVisible());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Error");
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(
        QString::fromStdString("Profile files " + host_.folder.File("__p_.qv.*") + ", ")));
}

TEST_F(ProfileWindow, ADamagedFileIsReportedAndTheImportEndsWithTheOthers) {
    TScriptedDialogs dialogs;
    const std::string first = WriteResult(1, {1});
    const std::string damaged = WriteResult(2, {2});
    WriteBytes(damaged, "not a result file");
    // Files 1 and 3 hold threads 1, 3 and 4; the damaged file 2 sits between them.
    host_.chosen = std::vector{first, damaged, WriteResult(3, {3, 4})};
    window_->AddProfileResults();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Profile File is damaged!");
    // After each thread of a good file; the damaged file counts as done.
    EXPECT_EQ(host_.progress, (std::vector<int>{0, 33, 83, 100, -1}));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Node("Main.pas")->data(0, kNodeTimeRole).toLongLong(),
              101 + 301 + 103 + 303 + 104 + 304);
    EXPECT_EQ(window_->LVProfile2->item(0, 1)->data(Qt::DisplayRole).toLongLong(),
              11 + 12 + 13 + 31 + 32 + 33 + 41 + 42 + 43);
    // Thread 2 came from the damaged file, so thread 3 is the first thread entry.
    EXPECT_EQ(window_->cbThreads->itemText(1), "Thread 3, Branch 1");
}

TEST_F(ProfileWindow, ExportsHandTheTreeToTheEditorAndTheSpreadsheet) {
    host_.chosen = std::vector{WriteResult(1, {1})};
    window_->AddProfileResults();
    window_->BtnNotepadClick();
    window_->tbExcelClick();
    ASSERT_EQ(host_.textFiles.size(), 1u);
    ASSERT_EQ(host_.documents.size(), 1u);
    // The text export indents two blanks per level and ends each node with its time; the root's
    // time is 0.
    EXPECT_EQ(ReadBytes(host_.textFiles[0]),
              "demo.dpr 0\n  Main.pas 402\n    Beta 301\n    Alpha 101\n");
    const std::string csv = ReadBytes(host_.documents[0]);
    // Either separator is accepted, because the test does not fix which one the spreadsheet export
    // uses.
    EXPECT_TRUE(csv == "demo.dpr,,,0\n,Main.pas,,402\n,,Beta,301\n,,Alpha,101\n" ||
                csv == "demo.dpr;;;0\n;Main.pas;;402\n;;Beta;301\n;;Alpha;101\n")
        << csv;
}

}  // namespace
