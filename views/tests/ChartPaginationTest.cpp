// Cutting charts for report pages, on synthetic monochrome images: rules are
// found by a check of the test's own (which rows it painted black), every
// page makes progress and no slice passes the room it was given.

#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "views/ChartPagination.h"

namespace {

QImage ChartImage(int width, int height, const std::set<int>& ruleRows) {
    // Black and white only, as a chart is drawn.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 0; row < height; ++row) {
        image.setPixel(0, row, qRgb(0, 0, 0));  // the chart's left frame
        if (ruleRows.contains(row))
            for (int x = 0; x < width; ++x)
                image.setPixel(x, row, qRgb(0, 0, 0));
    }
    return image;
}

struct TPlaced {
    int Page;
    TChartSlice Slice;
};

// Lays one chart out from a page with `used` pixels taken, as the report does.
std::vector<TPlaced> Lay(const QImage& image, int heading, int trailer, int page, int used) {
    std::vector<TPlaced> placed;
    int pageNo = 0;
    int first = 0;
    int head = heading;
    for (int guard = 0; guard < 1000; ++guard) {
        const TChartSlice slice =
            NextChartSlice(image, first, head, trailer, page - used, used == 0);
        if (slice.NextPage) {
            EXPECT_NE(used, 0) << "a fresh page must take something";
            ++pageNo;
            used = 0;
            continue;
        }
        EXPECT_LE(head + slice.RowCount + (slice.Continued ? trailer : 0), page - used);
        placed.push_back({pageNo, slice});
        if (!slice.Continued) return placed;
        first = slice.FirstRow + slice.RowCount - 1;
        head = 0;
        ++pageNo;
        used = 0;
    }
    ADD_FAILURE() << "no end";
    return placed;
}

TEST(ChartPagination, RuleRowsAreFoundByTheirBlackGroups) {
    const QImage image = ChartImage(80, 10, {3});
    EXPECT_TRUE(IsHorizontalRule(image, 3));
    EXPECT_FALSE(IsHorizontalRule(image, 4));
    EXPECT_FALSE(IsHorizontalRule(ChartImage(7, 3, {1}), 1));
}

TEST(ChartPagination, TallChartWithoutRulesPrintsWholeOnFinitelyManyPages) {
    const QImage image = ChartImage(200, 2300, {});
    const auto placed = Lay(image, 40, 20, 1000, 300);
    ASSERT_FALSE(placed.empty());
    // Consecutive parts share their cut row; together they show every row.
    int next = 0;
    for (const TPlaced& part : placed) {
        EXPECT_EQ(part.Slice.FirstRow, next == 0 ? 0 : next);
        next = part.Slice.FirstRow + part.Slice.RowCount - 1;
    }
    EXPECT_EQ(next, image.height() - 1);
    EXPECT_LE(placed.size(), 4u);
}

TEST(ChartPagination, CutsAtTheLowestRuleThatFitsAndRepeatsIt) {
    const QImage image = ChartImage(200, 1500, {100, 600, 700, 1300});
    const auto placed = Lay(image, 40, 20, 1000, 0);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].Slice.RowCount, 701);  // rows 0..700, the rule at 700 last
    EXPECT_TRUE(placed[0].Slice.Continued);
    EXPECT_EQ(placed[1].Slice.FirstRow, 700);
    EXPECT_EQ(placed[1].Slice.RowCount, 800);
}

TEST(ChartPagination, HeadingThatDoesNotFitMovesToTheNextPage) {
    const QImage image = ChartImage(200, 300, {});
    const auto placed = Lay(image, 40, 20, 1000, 970);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].Page, 1);
    EXPECT_FALSE(placed[0].Slice.Continued);
}

}  // namespace
