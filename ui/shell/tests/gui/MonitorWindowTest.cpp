/*
 * Checks the server monitor window on its own: its activity list puts the newest line first and
 * Reset empties it, the first show hides it but a later one does not, the bug-report action waits
 * for a command, and the topmost checkbox changes only the stay-on-top flag. Each test builds its
 * own monitor, so no state carries over.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "ui/shell/MonitorWindow.h"

namespace {

TEST(MonitorWindow, LogsNewestFirstAndResetClears) {
    TFrmMonitorBrindlewick monitor;
    monitor.MonitorLog("wickam -srv -f a.pas");
    monitor.MonitorLog("Done: wickam -srv -f a.pas");
    ASSERT_EQ(monitor.LBActivity->count(), 2);
    // Item 0 holds the second message logged, so the list is newest first; endsWith allows for
    // whatever precedes the tab.
    EXPECT_TRUE(monitor.LBActivity->item(0)->text().endsWith("\tDone: wickam -srv -f a.pas"));
    monitor.findChild<QPushButton*>("BtnReset")->click();
    EXPECT_EQ(monitor.LBActivity->count(), 0);
}

TEST(MonitorWindow, CaptionCarriesTheVersion) {
    TFrmMonitorBrindlewick monitor;
    EXPECT_EQ(monitor.windowTitle(), "Brindlewick Server Monitor, Version 2.99.20");
}

TEST(MonitorWindow, HidesItselfWhenFirstShownOnly) {
    TFrmMonitorBrindlewick monitor;
    monitor.show();
    QApplication::processEvents();
    EXPECT_FALSE(monitor.isVisible());
    monitor.show();
    QApplication::processEvents();
    EXPECT_TRUE(monitor.isVisible());
}

TEST(MonitorWindow, BugReportWaitsForTheMainWindowsCommand) {
    TFrmMonitorBrindlewick monitor;
    auto* bugReport = monitor.findChild<QAction*>("BugReport1");
    ASSERT_NE(bugReport, nullptr);
    EXPECT_FALSE(bugReport->isEnabled());
    int runs = 0;
    monitor.setBugReportCommand([&] { ++runs; });
    // Triggering a disabled QAction does nothing, so one run also shows that supplying the command
    // enabled it.
    bugReport->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MonitorWindow, TopmostKeepsPlaceAndSize) {
    TFrmMonitorBrindlewick monitor;
    // Without this, show() would hide the window, as the previous test shows, and the place and
    // size would be compared on a hidden window.
    monitor.setHideWhenFirstShown(false);
    monitor.show();
    const QRect before = monitor.geometry();
    monitor.CBTopmost->setChecked(true);
    EXPECT_TRUE(monitor.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.geometry(), before);
    monitor.CBTopmost->setChecked(false);
    EXPECT_FALSE(monitor.windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
