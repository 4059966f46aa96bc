// The coverage window on the offscreen platform over imports of the
// program's profile store, with a real source viewer behind the fake main
// window.

#include <QFileInfo>
#include <QTableWidget>

#include "CoverWindow.h"
#include "FakeRunResultsHost.h"
#include "FakeViewerPorts.h"
#include "ProfileFiles.h"
#include "ScriptedDialogs.h"
#include "SourceEditor.h"

namespace {

// Probe 1 opens Alpha's body and probe 2 opens the if branch; the tests find lines by probe text,
// not by fixed numbers.
constexpr char kUnit[] =
    "unit Main;\n"
    "implementation\n"
    "procedure Alpha;\n"
    "begin __i_ (1);\n"
    "  if X then\n"
    "  begin __i_ (2);\n"
    "  __e_ (2); end;\n"
    "__e_ (1); end;\n"
    "end.\n";

class TSilent : public IProfileReadReport {
  public:
    void ShowReadError(const std::string&) override {}
};

class CoverWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        host_.units = {{"Main.pas", 1, 2}};
        // maxHit 2 matches the two branch names written to __n_.qv below.
        host_.maxHit = 2;
        WriteBytes(host_.folder.File("Main.pas"), kUnit);
        WriteBytes(host_.folder.File("__n_.qv"), BranchNameBytes({"Alpha", "Alpha"}));
        viewer_ = std::make_unique<TFrmSource>(nullptr, viewerHost_, figures_, questions_);
        host_.viewer = viewer_.get();
        window_ = std::make_unique<TFrmCover>(nullptr, host_, *viewer_);
    }
    void Import(std::int32_t hits1, std::int32_t hits2) {
        TProfileResult result;
        result.MaxHit = 2;
        // One thread with two branches; only the hits vary, so Import(1, 0) leaves branch 2 unhit.
        result.Threads.push_back({1, 0, 1, 1, {{hits1, 1, 0, 0}, {hits2, 1, 0, 0}}});
        const std::string path = ProfileFileName(host_.folder.Path(), 1);
        WriteBytes(path, ProfileFileBytes(result));
        TSilent silent;
        ProfileResults().Import({path}, host_.folder.File("__n_.qv"), host_, silent);
        // The window takes up the coverage only when asked, after the import has filled the shared
        // profile results.
        window_->AddCoverageResults();
    }

    TFakeRunResultsHost host_;
    TFakeViewerHost viewerHost_;
    TFakeBranchFigures figures_;
    TScriptedQuestions questions_;
    std::unique_ptr<TFrmSource> viewer_;
    std::unique_ptr<TFrmCover> window_;
};

TEST_F(CoverWindow, ARowOpensItsUnitAtTheBranchesEntryProbe) {
    Import(1, 0);
    ASSERT_TRUE(window_->isVisible());
    ASSERT_EQ(window_->LVCover->rowCount(), 1);
    // Only branch 2 had no hits, so it is the only row, and 1 of 2 branches uncovered gives the
    // 50% title.
    EXPECT_EQ(window_->LVCover->item(0, 0)->text(), "2");
    EXPECT_EQ(window_->LVCover->item(0, 1)->text(), "Main.pas");
    EXPECT_EQ(window_->LVCover->item(0, 2)->text(), "Alpha");
    EXPECT_EQ(window_->windowTitle(), "Coverage Results: 50% uncovered branches");

    window_->LVCover->selectRow(0);
    // The click loads Main.pas into the real viewer and puts the caret on the branch's entry
    // probe.
    window_->LVCoverClick();
    ASSERT_EQ(host_.loaded, std::vector{host_.folder.File("Main.pas")});
    int line = -1, column = -1;
    viewer_->ActiveEditor()->getCursorPosition(&line, &column);
    // The expected line index is taken from kUnit itself, so it follows edits to the unit text.
    EXPECT_EQ(line, QString(kUnit).split('\n').indexOf("  begin __i_ (2);"));
}

TEST_F(CoverWindow, ResetWithoutBranchesSaysSo) {
    TScriptedDialogs dialogs;
    // With maxHit 0 the reset refuses with a message and leaves the title without figures.
    host_.maxHit = 0;
    window_->ToolButton2Click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "You must instrument at least one module first.");
    EXPECT_EQ(window_->windowTitle(), "Coverage:");
}

TEST_F(CoverWindow, TheExportGoesToAPrivateFolderOfTheUsers) {
    QTemporaryDir data;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points at a temporary folder so the export lands where the test can inspect
    // it; it is restored at the end.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    host_.maxHit = 2;
    window_->ToolButton2Click();
    window_->ToolButton1Click();
    ASSERT_EQ(host_.textFiles.size(), 1u);
    const QFileInfo file(QString::fromStdString(host_.textFiles[0]));
    EXPECT_TRUE(file.absoluteFilePath().startsWith(data.path()));
    EXPECT_EQ(file.fileName(), "cover.txt");
    // The export folder must be readable by neither group nor others.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    // The file holds exactly the text the coverage model exports.
    EXPECT_EQ(ReadBytes(host_.textFiles[0]), window_->Coverage().ExportText());
    qputenv("XDG_DATA_HOME", previous);
}

}  // namespace
