// The windows of instrumented runs as the program holds them: made when
// needed, and gone safely whichever goes first, their owner or the holder.

#include <gtest/gtest.h>
#include <QPointer>

#include "engine/PasPPrint.h"
#include "ui/runs/RunResultWindows.h"

namespace {

class RunResultWindows : public ::testing::Test {
  protected:
    TPasPPrint engine;
    TProjectManager manager{engine};
    std::uint8_t reloadFile = 2;
};

TEST_F(RunResultWindows, TheResultWindowsAreMadeOnFirstUse) {
    QWidget owner;
    TRunResultWindows windows(&owner, manager, reloadFile, {});
    EXPECT_FALSE(windows.FrmProfileExists());
    windows.SelectBranch(1);  // nothing to select yet
    windows.CloseResults();
    EXPECT_FALSE(windows.FrmProfileExists());
    EXPECT_FALSE(windows.FrmCoverExists());
    windows.FrmCover();
    EXPECT_TRUE(windows.FrmCoverExists());
    EXPECT_FALSE(windows.FrmProfileExists());
}

TEST_F(RunResultWindows, TheOwnerMayGoFirst) {
    auto owner = std::make_unique<QWidget>();
    TRunResultWindows windows(owner.get(), manager, reloadFile, {});
    QPointer<TFrmProfile> profile = &windows.FrmProfile();
    owner.reset();
    EXPECT_TRUE(profile.isNull());
    EXPECT_FALSE(windows.FrmProfileExists());
}

}  // namespace
