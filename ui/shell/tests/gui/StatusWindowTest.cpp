/*
 * Checks that the status window, once switched on for an owner, shows each noted action, stays on
 * top and reappears when hidden, and that switching it off or deleting its owner clears both
 * pointers while actions are still recorded.
 */
#include <gtest/gtest.h>
#include <QLabel>

#include "ui/shell/StatusWindow.h"

namespace {

TEST(StatusWindow, ShowsEveryRecordedActionWhileOn) {
    QWidget owner;
    SetStatusWindowOn(true, &owner);
    ASSERT_NE(StatusWindow(), nullptr);
    // Hiding first lets the visibility check below prove that noting an action shows the window
    // again.
    StatusWindow()->hide();
    NoteLastAction("TFrmErrors.LBErrorsClick");
    EXPECT_EQ(StatusWindow()->lblInfo->text(), "TFrmErrors.LBErrorsClick");
    EXPECT_TRUE(StatusWindow()->isVisible());
    EXPECT_TRUE(StatusWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
    SetStatusWindowOn(false, &owner);
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_EQ(FrmLastAction, nullptr);
    // With the window off, a noted action still lands at the front of LastActions.
    NoteLastAction("after");
    EXPECT_EQ(LastActions.front(), "after");
}

TEST(StatusWindow, GoesWithItsOwner) {
    auto* owner = new QWidget;
    SetStatusWindowOn(true, owner);
    // Deleting the owner alone, without switching off, must clear both pointers.
    delete owner;
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_EQ(FrmLastAction, nullptr);
}

}  // namespace
