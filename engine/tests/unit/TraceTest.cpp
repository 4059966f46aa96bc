/*
 * Tests NoteLastAction, which keeps action texts in the global LastActions list, newest first, and
 * shows each one on the view in FrmLastAction while one is set. The fixture empties the list and
 * detaches the view, since both are shared globals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Trace.h"

namespace {

// Records every text the trace shows, in order.
class RecordingView : public ILastActionView {
  public:
    void showLastAction(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

class TraceTest : public ::testing::Test {
  protected:
    void SetUp() override { LastActions.clear(); }
    void TearDown() override {
        FrmLastAction = nullptr;
        LastActions.clear();
    }
};

TEST_F(TraceTest, KeepsTheNinetyNineNewestNewestFirst) {
    // Of 150 notes only the 99 newest stay: "action 149" down to "action 51".
    for (int i = 0; i < 150; ++i)
        NoteLastAction("action " + std::to_string(i));
    ASSERT_EQ(LastActions.size(), 99u);
    EXPECT_EQ(LastActions.front(), "action 149");
    EXPECT_EQ(LastActions[1], "action 148");
    EXPECT_EQ(LastActions.back(), "action 51");
}

TEST_F(TraceTest, TheStatusWindowShowsEachTextWhenItIsOn) {
    // Noted while no view is attached: never shown, but still kept in the list.
    NoteLastAction("before the window");
    RecordingView view;
    FrmLastAction = &view;
    NoteLastAction("TFrmMain.OpenClick");
    NoteLastAction("TFrmMain.FormatClick");
    EXPECT_EQ(view.Shown, (std::vector<std::string>{"TFrmMain.OpenClick", "TFrmMain.FormatClick"}));
    EXPECT_EQ(LastActions.size(), 3u);
    EXPECT_EQ(LastActions.front(), "TFrmMain.FormatClick");
}

}  // namespace
