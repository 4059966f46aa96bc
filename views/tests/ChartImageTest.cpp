// Drawing charts into images: the image's size, the chart's geometry and
// canvases afterwards (also when painting throws), one-pixel shared borders,
// and screenshots of every block kind, a continuation chart and profile
// annotations. With WK_CHART_SHOTS naming a folder, the screenshots are
// saved there as PNG files for a look.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "views/ChartImage.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/QtChartCanvas.h"
#include "views/tests/ChartTestKit.h"
#include "views/tests/FakeChartCanvas.h"

namespace {

// Every test here uses this one font both for the Qt canvas that lays the chart out and for
// rendering, so the two measurements agree.
QFont ChartFont() {
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

// Hits for odd branches, none for branch 2, nothing known above 3.
class SampleBranchInfo : public IBranchInfo {
  public:
    // Worked values: branch 1 gives 10 hits in 7 ms, branch 2 gives 0 and 0, and branch 3 gives 30
    // and 21. All three return true. Branch 4 fills 40 and 28 but returns false, so its numbers
    // count as unknown.
    bool InfoAboutBranch(int branch, long long& hits, long long& milliseconds) const override {
        hits = branch == 2 ? 0 : 10 * branch;
        milliseconds = branch == 2 ? 0 : 7 * branch;
        return branch <= 3;
    }
};

// Every lookup throws, so rendering with it stops partway through a chart that has probe
// statements.
class ThrowingBranchInfo : public IBranchInfo {
  public:
    bool InfoAboutBranch(int, long long&, long long&) const override {
        throw std::runtime_error("lookup failed");
    }
};

// A routine with every block kind and three probe statements.
void BuildEveryKind(TChartHarness& h) {
    h.Line = 1;
    const TChartBlockId root = h.Builder.AddChart("TForm1.Demo");
    h.Statement(root, 2, "__i_ (1)");
    h.Statement(root, 3, "Total := 0");
    const TChartBlockId ifBlock = h.Block(root, 4, TChartBlockKind::IfThen, "Count > 0");
    h.Statement(h.Part(ifBlock, 4, TChartPart::Then), 5, "Average := Total div Count");
    h.Statement(h.Part(ifBlock, 6, TChartPart::Else), 7, "Average := 0");
    const TChartBlockId loop = h.Block(root, 8, TChartBlockKind::While, "not Eof(F)");
    h.Statement(h.Part(loop, 8, TChartPart::Body), 9, "ReadLn(F, Line)");
    const TChartBlockId forLoop = h.Block(root, 10, TChartBlockKind::For, "for I := 1 to 10 do");
    h.Statement(h.Part(forLoop, 10, TChartPart::Body), 11, "__i_ (2)");
    const TChartBlockId with = h.Block(root, 12, TChartBlockKind::With, "Canvas");
    h.Statement(h.Part(with, 12, TChartPart::Body), 13, "TextOut(0, 0, Caption)");
    // The repeat block starts with empty text and gets its condition only after its body is added,
    // the order in which the source brings them.
    const TChartBlockId repeat = h.Block(root, 14, TChartBlockKind::Repeat, "");
    h.Statement(h.Part(repeat, 14, TChartPart::Body), 15, "Inc(I)");
    h.Builder.SetText(repeat, "I >= 10");
    const TChartBlockId caseBlock = h.Block(root, 16, TChartBlockKind::Case, "Kind");
    h.Statement(h.Part(caseBlock, 17, TChartPart::Case, "1, 2"), 17, "Small");
    h.Statement(h.Part(caseBlock, 18, TChartPart::Case, "3..9"), 18, "Medium");
    h.Statement(h.Part(caseBlock, 19, TChartPart::Case, "else"), 19, "Large");
    const TChartBlockId tryBlock = h.Block(root, 20, TChartBlockKind::Try, "");
    h.Statement(h.Part(tryBlock, 20, TChartPart::TryPart), 21, "Save");
    // The handler keyword is set between the try part and the handler part, so the handler part is
    // added to a try block that already knows its keyword.
    h.Builder.SetHandlerKeyword(tryBlock, "except");
    h.Statement(h.Part(tryBlock, 22, TChartPart::HandlerPart), 23, "__i_ (7)");
    h.Line = 24;
    h.Builder.parseEnded();
}

// Pairs each block's address with a copy of its geometry, in walk order. Comparing two such lists
// catches a block that moved or resized, and also a block that was added, removed or reordered.
std::vector<std::pair<TNassiBlock*, TBlockGeometry>> GeometryOf(TNassiBlock& root) {
    std::vector<std::pair<TNassiBlock*, TBlockGeometry>> result;
    ForEachBlock(root, [&](TNassiBlock& block) { result.emplace_back(&block, block.Geometry()); });
    return result;
}

// Compares canvases by address: true only if every block still refers to the very canvas object
// given, not to an equal one.
bool AllOnCanvas(TNassiBlock& root, const IChartCanvas& canvas) {
    bool all = true;
    ForEachBlock(root, [&](TNassiBlock& block) { all = all && &block.Canvas() == &canvas; });
    return all;
}

// Lightness below 128 counts as dark, so antialiased grey pixels of a border are split by this
// threshold.
bool IsDark(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).lightness() < 128;
}

// Lengths of the runs of dark pixels met along one column or one row.
std::vector<int> DarkRuns(const QImage& image, bool column, int at) {
    std::vector<int> runs;
    const int length = column ? image.height() : image.width();
    int run = 0;
    // The loop runs one step past the end with dark forced false, so a run that touches the far
    // edge is still recorded. Example: a column dark at 0 and at 5 and 6 of a 7-pixel image gives
    // runs {1, 2}.
    for (int i = 0; i <= length; ++i) {
        const bool dark = i < length && (column ? IsDark(image, at, i) : IsDark(image, i, at));
        if (dark) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

void SaveShot(const QImage& image, const char* name) {
    // Without WK_CHART_SHOTS nothing is saved. Otherwise the folder is created along with any
    // missing parents, and a failed save fails the test.
    const char* folder = std::getenv("WK_CHART_SHOTS");
    if (!folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    ASSERT_TRUE(image.save(QString::fromLocal8Bit(folder) + "/" + name));
}

}  // namespace

// The chart was laid out on another canvas: the image takes the size the
// chart has when measured with the image's font.
TEST(ChartImage, ImageHoldsTheWholeChartAndTheChartKeepsItsGeometry) {
    TChartHarness h(std::make_unique<TFakeChartCanvas>(), 500);
    BuildEveryKind(h);
    TCompoundBlock& root = h.Board.Chart(0);
    const auto before = GeometryOf(root);
    const QImage image = RenderChartToImage(root, ChartFont(), SampleBranchInfo());
    // The image is measured with its own font, so it may be wider than the chart laid out on the
    // fake canvas, but never narrower.
    EXPECT_GE(image.width(), root.Width());
    EXPECT_TRUE(FrameReachesTheImageEdges(image));
    EXPECT_EQ(GeometryOf(root), before);
    EXPECT_TRUE(AllOnCanvas(root, *h.Canvas));
    EXPECT_EQ(h.Board.ChartCount(), 1u);
}

TEST(ChartImage, ChartKeepsItsGeometryWhenPaintingThrows) {
    TChartHarness h(std::make_unique<TFakeChartCanvas>(), 500);
    BuildEveryKind(h);
    TCompoundBlock& root = h.Board.Chart(0);
    const auto before = GeometryOf(root);
    // The throw leaves the renderer midway, yet the geometry and canvas checks below must still
    // hold.
    EXPECT_THROW(RenderChartToImage(root, ChartFont(), ThrowingBranchInfo()), std::runtime_error);
    EXPECT_EQ(GeometryOf(root), before);
    EXPECT_TRUE(AllOnCanvas(root, *h.Canvas));
}

// Along the right edge only horizontal borders are met, and along a row
// through the top of the while body only vertical ones: each is one pixel.
TEST(ChartImage, SharedBordersAreOnePixel) {
    TChartHarness h(std::make_unique<TQtChartCanvas>(ChartFont()), 300);
    h.Line = 1;
    const TChartBlockId root = h.Builder.AddChart("Borders");
    h.Statement(root, 2, "a := 1");
    h.Statement(root, 3, "b := 2");
    const TChartBlockId loop = h.Block(root, 4, TChartBlockKind::While, "c");
    h.Statement(h.Part(loop, 4, TChartPart::Body), 5, "d");
    h.Statement(root, 6, "e := 3");
    h.Builder.parseEnded();
    TCompoundBlock& chart = h.Board.Chart(0);
    const QImage image = RenderChartToImage(chart, ChartFont(), IBranchInfo());

    // Three pixels in from the right edge, the column misses the right frame line itself and
    // crosses only horizontal borders.
    const std::vector<int> rows = DarkRuns(image, true, image.width() - 3);
    EXPECT_EQ(rows, std::vector<int>(6, 1));  // top, three shared lines, body top, bottom
    // Point 30 lands inside the while block, which is the third child, one pixel below its header,
    // so the hit test returns the body.
    const TNassiBlock& body = *BlockAt(
        chart, 30, chart.Children()[2]->AbsTop() + chart.Children()[2]->HeaderHeight() + 1);
    // Two pixels below the body's top, the row passes under the body's top border and meets only
    // vertical lines.
    const std::vector<int> columns = DarkRuns(image, false, body.AbsTop() + 2);
    EXPECT_EQ(columns, std::vector<int>(3, 1));  // left edge, body's left edge, right edge
}

TEST(ChartImage, ScreenshotsOfEveryKindContinuationAndProfile) {
    TChartHarness wide(std::make_unique<TQtChartCanvas>(ChartFont()), 520);
    BuildEveryKind(wide);
    const QImage every = RenderChartToImage(wide.Board.Chart(0), ChartFont(), SampleBranchInfo());
    EXPECT_FALSE(every.isNull());
    SaveShot(every, "every-kind.png");

    // At a width of 260 the long tkIdent statement does not fit, and the routine splits into two
    // charts, the owner and a continuation chart.
    TChartHarness narrow(std::make_unique<TQtChartCanvas>(ChartFont()), 260);
    narrow.Line = 1;
    const TChartBlockId root = narrow.Builder.AddChart("TParser.Next");
    const TChartBlockId caseBlock = narrow.Block(root, 2, TChartBlockKind::Case, "Token");
    narrow.Statement(narrow.Part(caseBlock, 3, TChartPart::Case, "tkIdent"), 3,
                     "Result := LookUpKeyword(CurrentIdentifier, KeywordTable)");
    narrow.Statement(narrow.Part(caseBlock, 4, TChartPart::Case, "tkNum"), 4, "__i_ (2)");
    narrow.Statement(narrow.Part(caseBlock, 5, TChartPart::Case, "else"), 5, "__i_ (9)");
    narrow.Builder.parseEnded();
    ASSERT_EQ(narrow.Board.ChartCount(), 2u);
    for (std::size_t i = 0; i < narrow.Board.ChartCount(); ++i) {
        const QImage image =
            RenderChartToImage(narrow.Board.Chart(i), ChartFont(), SampleBranchInfo());
        // The image is exactly one pixel taller than its chart: a chart 200 high gives a 201-pixel
        // image. This is a stricter check than the width check in the first test.
        EXPECT_EQ(image.height(), narrow.Board.Chart(i).Height() + 1);
        SaveShot(image, i == 0 ? "continuation-owner.png" : "continuation-chart.png");
    }
}
