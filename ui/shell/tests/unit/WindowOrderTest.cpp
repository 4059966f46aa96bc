/*
 * Checks the pure layout functions on a 1024 by 768 screen: WorkAreaOf takes a task bar's strip
 * off the edge it lies on, and OrderWindows tiles the shell windows in a work area, given the main
 * window's height and whether charts are shown.
 */
#include <optional>

#include <gtest/gtest.h>

#include "shell/core/WindowOrder.h"

namespace {

const QRect kScreen(0, 0, 1024, 768);

TEST(WindowOrder, TheTaskBarCutsItsEdgeOff) {
    struct Case {
        const char* name;
        std::optional<QRect> bar;
        QRect work;
    };
    // Bars overhang the screen by 2 pixels, and only the part inside counts; a bottom bar starting
    // at y 738 leaves a height of 738.
    const Case cases[] = {
        {"none", std::nullopt, kScreen},
        {"bottom", QRect(-2, 738, 1028, 32), QRect(0, 0, 1024, 738)},
        {"top", QRect(-2, -2, 1028, 32), QRect(0, 30, 1024, 738)},
        {"left", QRect(-2, -2, 62, 772), QRect(60, 0, 964, 768)},
        {"right", QRect(964, -2, 62, 772), QRect(0, 0, 964, 768)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkAreaOf(kScreen, c.bar), c.work) << c.name;
}

TEST(WindowOrder, ColumnOnTheLeftViewerBesideIt) {
    const QRect work(60, 0, 964, 768);
    const TWindowOrder order = OrderWindows(work, 80, false);
    // In a 964-wide area the column is 384 wide and the viewer takes the other 580; the 688 pixels
    // below the 80-high main window split into 302, 193 and 193.
    EXPECT_EQ(order.Main, QRect(60, 0, 762, 80));
    EXPECT_EQ(order.ProjectManager, QRect(60, 80, 384, 302));
    EXPECT_EQ(order.Coverage, QRect(60, 382, 384, 193));
    EXPECT_EQ(order.Profile, QRect(60, 575, 384, 193));
    EXPECT_EQ(order.SourceViewer, QRect(444, 80, 580, 688));
    EXPECT_EQ(order.Charts, QRect(60, 80, 384, 688));
}

TEST(WindowOrder, NarrowScreensAndVisibleCharts) {
    const TWindowOrder narrow = OrderWindows(QRect(0, 0, 800, 600), 80, false);
    EXPECT_EQ(narrow.ProjectManager.width(), 314);
    const TWindowOrder charts = OrderWindows(QRect(0, 0, 1024, 768), 80, true);
    EXPECT_EQ(charts.Charts, QRect(0, 80, 512, 688));
    EXPECT_EQ(charts.SourceViewer, QRect(512, 80, 512, 688));
}

}  // namespace
