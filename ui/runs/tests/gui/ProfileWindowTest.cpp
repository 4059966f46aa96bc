// The profile window on the offscreen platform over result files written by
// the tests, with a real source viewer behind the fake main window.

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineSeries>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include "runs/ProfileFiles.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProfileDelegates.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/tests/support/ResultWindowsTest.h"

namespace {

// The window is built after the base SetUp because it takes references to host_ and viewer_.
class ProfileWindow : public TResultWindowsTest {
  protected:
    void SetUp() override {
        TResultWindowsTest::SetUp();
        window_ = std::make_unique<TFrmProfile>(nullptr, host_, *viewer_);
    }

    // Thread `id`: branch b has hits id * 10 + b and time 100 * b + id.
    std::string WriteResult(int number, std::vector<std::int32_t> threads) {
        TProfileResult result;
        result.MaxHit = 3;
        result.ProgramPath = host_.folder.File("demo.exe");
        for (std::int32_t id : threads) {
            TProfileThread thread{id, 10 * id, 1, 10 * id + 50, {}};
            for (std::int32_t b = 1; b <= 3; ++b)
                thread.Branches.push_back({id * 10 + b, 100 * b + id, 0, 0});
            result.Threads.push_back(thread);
        }
        const std::string path = ProfileFileName(host_.folder.Path(), number);
        WriteBytes(path, ProfileFileBytes(result));
        return path;
    }
    // The first tree item with exactly this text at any depth, or null when there is none.
    QTreeWidgetItem* Node(const QString& text) const {
        const auto found =
            window_->TVProfile->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // One column's display texts in the detail list's current row order.
    QStringList Column(int column) const {
        QStringList texts;
        for (int r = 0; r < window_->LVProfileEx->rowCount(); ++r)
            texts << window_->LVProfileEx->item(r, column)->data(Qt::DisplayRole).toString();
        return texts;
    }
    std::unique_ptr<TFrmProfile> window_;
};

TEST_F(ProfileWindow, TreeClickThreadChoiceAndFilterRefillTheDetailList) {
    host_.chosen = std::vector{WriteResult(1, {1, 2})};
    window_->AddProfileResults();
    ASSERT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->TVProfile->topLevelItem(0)->text(0), "demo.dpr");
    ASSERT_NE(Node("Beta"), nullptr);
    // Routine times are their body branch's: Beta 301 + 302, Alpha 101 + 102.
    EXPECT_EQ(Node("Beta")->data(0, kNodeTimeRole).toLongLong(), 603);
    // Main.pas is Beta's 603 plus Alpha's 101 + 102 = 203, which is 806.
    EXPECT_EQ(Node("Main.pas")->data(0, kNodeTimeRole).toLongLong(), 806);
    // The "all threads" entry plus threads 1 and 2.
    EXPECT_EQ(window_->cbThreads->count(), 3);
    EXPECT_EQ(window_->cbThreads->itemText(1), "Thread 1, Branch 1");

    window_->TVProfile->setCurrentItem(Node("Main.pas"));
    EXPECT_EQ(window_->LVProfileEx->horizontalHeaderItem(0)->text(), "Function");
    EXPECT_EQ(Column(1), (QStringList{"1", "2", "3"}));
    // Per branch, thread 1's hits plus thread 2's: 11 + 21, 12 + 22, 13 + 23.
    EXPECT_EQ(Column(2), (QStringList{"32", "34", "36"}));  // hits of both threads

    window_->cbThreads->setCurrentIndex(2);
    // The click handler is called directly after the choice so the detail list refills for thread
    // 2 alone.
    window_->TVProfileClick();
    EXPECT_EQ(Column(2), (QStringList{"21", "22", "23"}));

    window_->TVProfile->setCurrentItem(Node("Alpha"));
    EXPECT_EQ(window_->LVProfileEx->horizontalHeaderItem(0)->text(), "Branch");
    // Alpha's node lists its own branches, 1 and 2.
    EXPECT_EQ(Column(0), (QStringList{"1", "2"}));

    // All threads at the root: 203, 403 and 603 of 1209 are 16, 33 and 49 %.
    window_->cbThreads->setCurrentIndex(0);
    window_->TVProfile->setCurrentItem(window_->TVProfile->topLevelItem(0));
    window_->SE->setValue(20);
    window_->ToolButton3->setChecked(true);
    // A 20% filter hides branch 1 at 16%. The largest percentage stays 49.
    EXPECT_EQ(Column(2), (QStringList{"2", "3"}));
    EXPECT_EQ(window_->MaxPercent(), 49);
    window_->ToolButton3->setChecked(false);
    EXPECT_EQ(Column(2), (QStringList{"1", "2", "3"}));
}

// A click on a column header as the user makes it; the rows' texts of that
// column afterwards.
QStringList ClickHeader(QTableWidget* list, int column) {
    // Clicks the middle of the section inside the header's viewport, so the header's own click
    // handling chooses the order.
    QHeaderView* header = list->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->item(r, column)->text();
    return texts;
}

TEST_F(ProfileWindow, AHeaderClickSortsLargestFirstThenTogglesWithTheArrow) {
    host_.chosen = std::vector{WriteResult(1, {1, 2})};
    window_->AddProfileResults();
    window_->resize(900, 500);
    window_->TVProfile->setCurrentItem(window_->TVProfile->topLevelItem(0));
    QTableWidget* detail = window_->LVProfileEx;
    ASSERT_EQ(detail->rowCount(), 3);
    // Hits (numbers), Time, and Function (texts), each against the test's own sort.
    for (const int column : {3, 4, 1}) {
        SCOPED_TRACE(detail->horizontalHeaderItem(column)->text().toStdString());
        QStringList values;
        for (int r = 0; r < detail->rowCount(); ++r)
            values << detail->item(r, column)->text();
        const bool numbers = column != 1;
        const auto less = [numbers](const QString& a, const QString& b) {
            return numbers ? a.toLongLong() < b.toLongLong()
                           : QString::localeAwareCompare(a, b) < 0;
        };
        QStringList descending = values;
        std::sort(descending.begin(), descending.end(),
                  [&](auto& a, auto& b) { return less(b, a); });
        QStringList ascending = values;
        std::sort(ascending.begin(), ascending.end(), less);
        EXPECT_EQ(ClickHeader(detail, column), descending);
        EXPECT_EQ(detail->horizontalHeader()->sortIndicatorSection(), column);
        EXPECT_EQ(detail->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_TRUE(detail->horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(ClickHeader(detail, column), ascending);
        EXPECT_EQ(detail->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(ClickHeader(detail, column), descending);
    }
    // A refill (another thread chosen) keeps the order the user chose.
    ClickHeader(detail, 3);
    window_->cbThreads->setCurrentIndex(1);
    window_->TVProfileClick();
    QStringList hits;
    for (int r = 0; r < detail->rowCount(); ++r)
        hits << detail->item(r, 3)->text();
    QStringList sorted = hits;
    std::sort(sorted.begin(), sorted.end(),
              [](auto& a, auto& b) { return a.toLongLong() > b.toLongLong(); });
    EXPECT_EQ(hits, sorted);

    // The per-unit list sorts the same way.
    window_->PageControl1->setCurrentIndex(1);
    QTableWidget* modules = window_->LVProfile2;
    ASSERT_GT(modules->rowCount(), 0);
    ClickHeader(modules, 1);
    EXPECT_EQ(modules->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ProfileWindow, TheFilterCaptionNamesThePercentageInForce) {
    // The filter button's caption must name the spin box's value as "N%".
    for (const int percent : {0, 3, 17}) {
        window_->SE->setValue(percent);
        EXPECT_TRUE(window_->ToolButton3->text().contains(QStringLiteral("%1%").arg(percent)))
            << window_->ToolButton3->text().toStdString();
    }
}

// Pixels of `colour` in `image` on one row: the longest run.
int LongestRunOf(const QImage& image, const QColor& colour) {
    // Each row counts consecutive pixels within 7 of the colour in every channel. The longest such
    // run over all rows is returned.
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const bool near = std::abs(pixel.red() - colour.red()) < 8 &&
                              std::abs(pixel.green() - colour.green()) < 8 &&
                              std::abs(pixel.blue() - colour.blue()) < 8;
            run = near ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The run's clock starts with the program: the axis starts at 0 and ends
// within one label step after the last thread's end; each bar is drawn and
// named beside it by its thread's identifier and first branch.
TEST_F(ProfileWindow, TheThreadOverviewDrawsAndNamesEachThreadsBarOnAFittingAxis) {
    struct Thread {
        std::int32_t id, start, end;
    };
    struct Case {
        const char* what;
        std::vector<Thread> threads;
        int minimumBar;  // pixels
    };
    // Bars must be at least the given number of pixels long. A zero-length thread still needs 10,
    // and 4712's 15 ms beside 4711's 80 ms needs 30.
    const Case cases[] = {
        {"a thread of 50 ms", {{7, 10, 60}}, 100},
        {"a thread shorter than a clock tick", {{8, 0, 0}}, 10},
        {"a long run", {{9, 1200, 48000}}, 100},
        {"two threads", {{4711, 0, 80}, {4712, 30, 45}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProfileResult result;
        result.MaxHit = 3;
        result.ProgramPath = host_.folder.File("demo.exe");
        QStringList names;
        std::int32_t lastEnd = 0;
        for (const Thread& thread : c.threads) {
            // First branches are numbered by order: 1 for the first thread, 2 for the second.
            const std::int32_t firstBranch = 1 + static_cast<std::int32_t>(names.size());
            result.Threads.push_back({thread.id,
                                      thread.start,
                                      firstBranch,
                                      thread.end,
                                      {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}});
            names << QStringLiteral("Thread %1, Branch %2").arg(thread.id).arg(firstBranch);
            lastEnd = std::max(lastEnd, thread.end);
        }
        WriteBytes(ProfileFileName(host_.folder.Path(), 1), ProfileFileBytes(result));
        host_.chosen = std::vector{ProfileFileName(host_.folder.Path(), 1)};
        window_->AddProfileResults();
        window_->resize(900, 500);
        window_->PageControl1->setCurrentIndex(2);
        QChart* chart = window_->Chart1->chart();
        ASSERT_EQ(chart->series().size(), static_cast<qsizetype>(c.threads.size()));
        const auto axes = chart->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        const auto* time = qobject_cast<QValueAxis*>(axes.front());
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->min(), 0.0) << "the program's start";
        EXPECT_GE(time->max(), lastEnd);
        // The axis may end at most one tick past the last thread's end. There are at most ten
        // steps of at least 1 ms.
        EXPECT_LE(time->max(), lastEnd + time->tickInterval()) << "the axis fits the run";
        EXPECT_GE(time->tickInterval(), 1.0) << "labels of whole milliseconds";
        EXPECT_LE((time->max() - time->min()) / time->tickInterval(), 10.0);
        const auto rows = chart->axes(Qt::Vertical);
        ASSERT_EQ(rows.size(), 1);
        auto* named = qobject_cast<QCategoryAxis*>(rows.front());
        ASSERT_NE(named, nullptr) << "the bars carry no names";
        EXPECT_TRUE(named->labelsVisible());
        // The vertical axis names each bar "Thread id, Branch first" in the order the threads were
        // written.
        EXPECT_EQ(named->categoriesLabels(), names);
        // As back in the event loop: the old axes' items go, the new are laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QImage image = window_->Chart1->grab().toImage();
        for (QAbstractSeries* series : chart->series()) {
            auto* bar = qobject_cast<QLineSeries*>(series);
            ASSERT_NE(bar, nullptr);
            // Each bar is a line series. The grabbed chart must show a run of its pen colour at
            // least the case's minimum long.
            EXPECT_GE(LongestRunOf(image, bar->pen().color()), c.minimumBar);
        }
    }
}

TEST_F(ProfileWindow, PreviousAndNextBranchOpenTheUnitAtTheProbe) {
    host_.chosen = std::vector{WriteResult(1, {1})};
    window_->AddProfileResults();
    window_->TVProfile->setCurrentItem(window_->TVProfile->topLevelItem(0));
    ASSERT_EQ(window_->LVProfileEx->rowCount(), 3);

    // Opens Main.pas at branch 3's probe and selects row 2.
    window_->NextBranch();  // no row selected: the last row
    ASSERT_EQ(host_.loaded, std::vector{host_.folder.File("Main.pas")});
    EXPECT_EQ(window_->LVProfileEx->currentRow(), 2);
    EXPECT_EQ(CaretLine(), LineOf("__i_ (3)"));
    window_->PrevBranch();
    EXPECT_EQ(CaretLine(), LineOf("__i_ (2)"));
    window_->PrevBranch();
    EXPECT_EQ(CaretLine(), LineOf("__i_ (1)"));
    // At row 0 no further load happens, so the host saw exactly three loads.
    window_->PrevBranch();  // at the first row: nothing moves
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
    window_->BtnNassi->trigger();
    ASSERT_EQ(opened.size(), 1u);
    // The opener receives the unit's full path and the selected routine.
    EXPECT_EQ(opened[0].first, host_.folder.File("Main.pas"));
    EXPECT_EQ(opened[0].second, "Beta");
}

TEST_F(ProfileWindow, ACancelledChooserShowsTheEmptyWindow) {
    // The file is written but host_.chosen is left unset, so the chooser cancels. Only the root
    // node remains, and branch 1 has no figures.
    WriteResult(1, {1});
    window_->AddProfileResults();
    EXPECT_EQ(host_.chooserShown, 1);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->TVProfile->topLevelItemCount(), 1);
    EXPECT_EQ(window_->TVProfile->topLevelItem(0)->childCount(), 0);
    std::int64_t hits = 0, time = 0;
    EXPECT_FALSE(window_->InfoAboutBranch(1, hits, time));
}

// The message names exactly the files that are missing: the result files
// alone while the branch-name file is there, else both.
TEST_F(ProfileWindow, MissingResultFilesAreReportedAndNothingIsRead) {
    // No result file is written. The branch-name file is present in the first pass and removed for
    // the second.
    const std::string results = host_.folder.File("__p_.qv.*");
    const std::string names = host_.folder.File("__n_.qv");
    for (const bool namesThere : {true, false}) {
        SCOPED_TRACE(namesThere);
        if (!namesThere) std::filesystem::remove(names);
        TScriptedDialogs dialogs;
        window_->AddProfileResults();
        // The chooser is never opened and the window stays hidden. A single "Error" message names
        // what is missing.
        EXPECT_EQ(host_.chooserShown, 0);
        EXPECT_FALSE(window_->isVisible());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Error");
        EXPECT_EQ(dialogs.shown()[0].text.toStdString(),
                  namesThere ? results + " not found. Profile cannot be generated."
                             : "Profile files " + results + ", " + names +
                                   " not found. Profile cannot be generated.");
    }
}

TEST_F(ProfileWindow, ADamagedFileIsReportedAndTheImportEndsWithTheOthers) {
    TScriptedDialogs dialogs;
    const std::string first = WriteResult(1, {1});
    const std::string damaged = WriteResult(2, {2});
    // File 2 is overwritten with text, so its read fails.
    WriteBytes(damaged, "not a result file");
    host_.chosen = std::vector{first, damaged, WriteResult(3, {3, 4})};
    window_->AddProfileResults();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Profile File is damaged!");
    // After each thread of a good file; the damaged file counts as done.
    EXPECT_EQ(host_.progress, (std::vector<int>{0, 33, 83, 100, -1}));
    EXPECT_TRUE(window_->isVisible());
    // Times of threads 1, 3 and 4 only: branches 1 and 3 each. The damaged thread 2 adds nothing.
    EXPECT_EQ(Node("Main.pas")->data(0, kNodeTimeRole).toLongLong(),
              101 + 301 + 103 + 303 + 104 + 304);
    EXPECT_EQ(window_->LVProfile2->item(0, 1)->data(Qt::DisplayRole).toLongLong(),
              11 + 12 + 13 + 31 + 32 + 33 + 41 + 42 + 43);
    // Thread 3 takes the first thread entry because thread 2 was never read.
    EXPECT_EQ(window_->cbThreads->itemText(1), "Thread 3, Branch 1");
}

TEST_F(ProfileWindow, ExportsHandTheTreeToTheEditorAndTheSpreadsheet) {
    host_.chosen = std::vector{WriteResult(1, {1})};
    window_->AddProfileResults();
    window_->BtnNotepadClick();
    window_->tbExcelClick();
    ASSERT_EQ(host_.textFiles.size(), 1u);
    ASSERT_EQ(host_.documents.size(), 1u);
    // Each level is indented by two more spaces and followed by its node time. Main.pas 402 is
    // Beta's 301 plus Alpha's 101.
    EXPECT_EQ(ReadBytes(host_.textFiles[0]),
              "demo.dpr 0\n  Main.pas 402\n    Beta 301\n    Alpha 101\n");
    const std::string csv = ReadBytes(host_.documents[0]);
    // Either comma or semicolon separators are accepted in the spreadsheet file.
    EXPECT_TRUE(csv == "demo.dpr,,,0\n,Main.pas,,402\n,,Beta,301\n,,Alpha,101\n" ||
                csv == "demo.dpr;;;0\n;Main.pas;;402\n;;Beta;301\n;;Alpha;101\n")
        << csv;
}

}  // namespace
