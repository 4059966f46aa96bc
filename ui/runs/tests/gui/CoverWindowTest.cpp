// The coverage window on the offscreen platform over imports of the
// program's profile store, with a real source viewer behind the fake main
// window.

#include <QFileInfo>
#include <QTableWidget>

#include "runs/ProfileFiles.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/CoverWindow.h"
#include "ui/runs/tests/support/ResultWindowsTest.h"

namespace {

class TSilent : public IProfileReadReport {
  public:
    void ShowReadError(const std::string&) override {}
};

class CoverWindow : public TResultWindowsTest {
  protected:
    void SetUp() override {
        TResultWindowsTest::SetUp();
        window_ = std::make_unique<TFrmCover>(nullptr, host_, *viewer_);
    }
    void Import(std::int32_t hits1, std::int32_t hits2, std::int32_t hits3) {
        TProfileResult result;
        result.MaxHit = 3;
        result.Threads.push_back(
            {1, 0, 1, 1, {{hits1, 1, 0, 0}, {hits2, 1, 0, 0}, {hits3, 1, 0, 0}}});
        const std::string path = ProfileFileName(host_.folder.Path(), 1);
        WriteBytes(path, ProfileFileBytes(result));
        TSilent silent;
        ProfileResults().Import({path}, host_.folder.File("__n_.qv"), host_, silent);
        window_->AddCoverageResults();
    }

    std::unique_ptr<TFrmCover> window_;
};

TEST_F(CoverWindow, ARowOpensItsUnitAtTheBranchesEntryProbe) {
    Import(1, 0, 4);
    ASSERT_TRUE(window_->isVisible());
    ASSERT_EQ(window_->LVCover->rowCount(), 1);
    EXPECT_EQ(window_->LVCover->item(0, 0)->text(), "2");
    EXPECT_EQ(window_->LVCover->item(0, 1)->text(), "Main.pas");
    EXPECT_EQ(window_->LVCover->item(0, 2)->text(), "Alpha");
    EXPECT_EQ(window_->windowTitle(), "Coverage Results: 33% uncovered branches");

    window_->LVCover->selectRow(0);
    window_->LVCoverClick();
    ASSERT_EQ(host_.loaded, std::vector{host_.folder.File("Main.pas")});
    EXPECT_EQ(CaretLine(), LineOf("__i_ (2)"));
}

TEST_F(CoverWindow, ResetWithoutBranchesSaysSo) {
    TScriptedDialogs dialogs;
    host_.maxHit = 0;
    window_->ToolButton2Click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "You must instrument at least one module first.");
    EXPECT_EQ(window_->windowTitle(), "Coverage:");
}

TEST_F(CoverWindow, TheExportGoesToAPrivateFolderOfTheUsers) {
    QTemporaryDir data;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    window_->ToolButton2Click();
    window_->ToolButton1Click();
    ASSERT_EQ(host_.textFiles.size(), 1u);
    const QFileInfo file(QString::fromStdString(host_.textFiles[0]));
    EXPECT_TRUE(file.absoluteFilePath().startsWith(data.path()));
    EXPECT_EQ(file.fileName(), "cover.txt");
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    EXPECT_EQ(ReadBytes(host_.textFiles[0]), window_->Coverage().ExportText());
    qputenv("XDG_DATA_HOME", previous);
}

}  // namespace
