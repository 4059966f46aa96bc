// The coverage window on the offscreen platform over imports of the
// program's profile store, with a real source viewer behind the fake main
// window.

#include <optional>

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableWidget>

#include "runs/ProfileFiles.h"
#include "shell/core/Language.h"
#include "shell/core/WordTable.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/CoverWindow.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/tests/support/ResultWindowsTest.h"

namespace {

// Drops every read error, so an import that fails to read a file shows no message in these tests.
class TSilent : public IProfileReadReport {
  public:
    void ShowReadError(const std::string&) override {}
};

// TResultWindowsTest::SetUp must run first: the coverage window takes references to the host_ and
// viewer_ it prepares.
class CoverWindow : public TResultWindowsTest {
  protected:
    void SetUp() override {
        TResultWindowsTest::SetUp();
        window_ = std::make_unique<TFrmCover>(nullptr, host_, *viewer_);
    }
    // Writes one profile result: a single thread of three branches with the given hits, each with
    // time 1. It imports that result into the program's profile store, then refills the coverage
    // list. For example, Import(1, 0, 4) leaves only branch 2 never entered.
    void Import(std::int32_t hits1, std::int32_t hits2, std::int32_t hits3) {
        TProfileResult result;
        // MaxHit 3 goes with the three branches pushed below.
        result.MaxHit = 3;
        // Thread fields in the order the other tests name them: identifier 1, start 0, first
        // branch 1, end 1. Branch fields: hits, then time.
        result.Threads.push_back(
            {1, 0, 1, 1, {{hits1, 1, 0, 0}, {hits2, 1, 0, 0}, {hits3, 1, 0, 0}}});
        // Result file number 1 in the host's folder is where the store's import looks.
        const std::string path = ProfileFileName(host_.folder.Path(), 1);
        WriteBytes(path, ProfileFileBytes(result));
        TSilent silent;
        // The result file is read together with the branch-name file "__n_.qv" of the same folder.
        ProfileResults().Import({path}, host_.folder.File("__n_.qv"), host_, silent);
        window_->AddCoverageResults();
    }

    std::unique_ptr<TFrmCover> window_;
};

// With hits 1, 0 and 4, branch 2 is the one uncovered branch, so the list has one row and the
// title shows 1 * 100 / 3 = 33%.
TEST_F(CoverWindow, ARowOpensItsUnitAtTheBranchesEntryProbe) {
    Import(1, 0, 4);
    ASSERT_TRUE(window_->isVisible());
    ASSERT_EQ(window_->LVCover->rowCount(), 1);
    EXPECT_EQ(window_->LVCover->item(0, 0)->text(), "2");
    EXPECT_EQ(window_->LVCover->item(0, 1)->text(), "Main.pas");
    EXPECT_EQ(window_->LVCover->item(0, 2)->text(), "Alpha");
    EXPECT_EQ(window_->windowTitle(), "Coverage Results: 33% uncovered branches");

    // The click handler is called directly, so the row must be selected first, as a user's click
    // would leave it.
    window_->LVCover->selectRow(0);
    window_->LVCoverClick();
    // Exactly one load through the host, of the unit's full path, and the caret lands on branch
    // 2's entry probe.
    ASSERT_EQ(host_.loaded, std::vector{host_.folder.File("Main.pas")});
    EXPECT_EQ(CaretLine(), LineOf("__i_ (2)"));
}

// The figure a title states ("33%"), or nothing.
std::optional<int> PercentIn(const QString& title) {
    // The first run of digits directly before a percent sign: "uncovered 33%" gives 33.
    const auto match = QRegularExpression("(\\d+)%").match(title);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}

// Imports one after another as the main window's Import runs them (profile,
// then coverage), whatever each finds: the titles and captions of both
// windows state the figures of the lists below them, counted by the test from
// the hits it wrote.
TEST_F(CoverWindow, EveryImportTitlesBothWindowsByTheListsTheyShow) {
    // One import as the main window would run it. The expected figures are derived from the hits
    // the step writes.
    struct Step {
        const char* what;
        bool instrumented;                              // the unit owns branches 1-3
        std::optional<std::vector<std::int32_t>> hits;  // nothing: the chooser cancelled
    };
    const Step steps[] = {
        {"a run that entered branches 1 and 3", true, std::vector{1, 0, 4}},
        {"an old program's run after the unit was de-instrumented", false, std::vector{2, 2, 2}},
        {"instrumented again, a run that entered every branch", true, std::vector{1, 1, 1}},
        {"the chooser cancelled", true, std::nullopt},
        {"a run that entered branch 1 only", true, std::vector{5, 0, 0}},
    };
    TScriptedDialogs dialogs;
    TFrmProfile profile(nullptr, host_, *viewer_);
    const std::string resultFile = ProfileFileName(host_.folder.Path(), 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An instrumented step gives Main.pas branches 1 to 3. Otherwise no unit is instrumented,
        // as after de-instrumenting.
        host_.units = step.instrumented
                          ? std::vector<TFakeRunResultsHost::TUnit>{{"Main.pas", 1, 3}}
                          : std::vector<TFakeRunResultsHost::TUnit>{};
        // maxHit -1 stands for no instrumented branches in the host for the uninstrumented step.
        host_.maxHit = step.instrumented ? 3 : -1;
        // Expected figures: for {1, 0, 4}, uncovered is 1 and hitSum is 5. For {5, 0, 0}, they are
        // 2 and 5.
        int uncovered = 0;
        std::int64_t hitSum = 0;
        if (step.hits) {
            TProfileResult result;
            result.MaxHit = 3;
            TProfileThread thread{1, 0, 1, 1, {}};
            for (const std::int32_t hits : *step.hits) {
                thread.Branches.push_back({hits, 1, 0, 0});
                uncovered += hits == 0 ? 1 : 0;
                hitSum += hits;
            }
            result.Threads.push_back(thread);
            WriteBytes(resultFile, ProfileFileBytes(result));
            // The host's file chooser returns this file. Resetting it below makes the chooser
            // cancel.
            host_.chosen = std::vector{resultFile};
        } else {
            host_.chosen.reset();
        }
        // Only an instrumented unit together with a chosen file gives lists with rows. The other
        // steps expect empty lists and no figure.
        const bool evaluated = step.instrumented && step.hits;

        // Profile first, then coverage, in the order the main window's Import uses.
        profile.AddProfileResults();
        window_->AddCoverageResults();

        int listed = 0;
        // Counts the rows whose first column holds a positive branch number.
        for (int row = 0; row < window_->LVCover->rowCount(); ++row)
            listed += window_->LVCover->item(row, 0)->data(Qt::DisplayRole).toInt() > 0 ? 1 : 0;
        EXPECT_EQ(listed, evaluated ? uncovered : 0);
        const QString title = window_->windowTitle();
        if (evaluated) {
            // Integer division as the window's figure: 1 uncovered gives 33, 0 gives 0, 2 gives
            // 66.
            EXPECT_EQ(PercentIn(title), uncovered * 100 / 3) << title.toStdString();
        } else {
            // A title figure is wrong when the list below it is empty.
            EXPECT_EQ(PercentIn(title), std::nullopt)
                << title.toStdString() << ": a figure over a list without one";
        }

        // The profile window: one unit with the hits written, the thread offered.
        ASSERT_EQ(profile.LVProfile2->rowCount(), evaluated ? 1 : 0);
        if (evaluated) {
            EXPECT_EQ(profile.LVProfile2->item(0, 1)->data(Qt::DisplayRole).toLongLong(), hitSum);
        }
        // The "all threads" entry plus the file's one thread. A cancelled chooser leaves only the
        // first entry, even after an earlier import.
        EXPECT_EQ(profile.cbThreads->count(), step.hits ? 2 : 1);
    }
    // A language switch keeps the figure.
    const std::optional<int> shown = PercentIn(window_->windowTitle());
    ASSERT_TRUE(shown.has_value());
    // Rebuilding the title in German and back in English must carry the same figure.
    LanguageSwitch().setLanguage(kGerman);
    EXPECT_EQ(PercentIn(window_->windowTitle()), shown) << window_->windowTitle().toStdString();
    LanguageSwitch().setLanguage(kEnglish);
    EXPECT_EQ(PercentIn(window_->windowTitle()), shown);
}

// With maxHit 0 there is nothing to reset. One message appears, and the title stays bare, with no
// figure.
TEST_F(CoverWindow, ResetWithoutBranchesSaysSo) {
    TScriptedDialogs dialogs;
    host_.maxHit = 0;
    window_->ToolButton2Click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "You must instrument at least one module first.");
    EXPECT_EQ(window_->windowTitle(), "Coverage:");
}

// Pointing XDG_DATA_HOME at a temporary folder puts Qt's per-user data location under it on this
// platform. The export is expected to land there.
TEST_F(CoverWindow, TheExportGoesToAPrivateFolderOfTheUsers) {
    QTemporaryDir data;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    // Resets first, then exports.
    window_->ToolButton2Click();
    window_->ToolButton1Click();
    ASSERT_EQ(host_.textFiles.size(), 1u);
    const QFileInfo file(QString::fromStdString(host_.textFiles[0]));
    EXPECT_TRUE(file.absoluteFilePath().startsWith(data.path()));
    EXPECT_EQ(file.fileName(), "cover.txt");
    // The folder holding cover.txt must not be readable by group or others.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    // The written file holds exactly the coverage model's export text.
    EXPECT_EQ(ReadBytes(host_.textFiles[0]), window_->Coverage().ExportText());
    // Restores the environment so later tests see the original data location.
    qputenv("XDG_DATA_HOME", previous);
}

}  // namespace
