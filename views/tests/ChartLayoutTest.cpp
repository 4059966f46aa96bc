// The layout rules on blocks built by hand with the fixed-size canvas: the
// four ways an if block shares its width, case columns with and without
// reference blocks, and the small rules of the width and height setters.

#include <gtest/gtest.h>

#include <string>

#include "views/CaseBlock.h"
#include "views/ChartBoard.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/IfThenBlock.h"
#include "views/tests/ChartTestKit.h"
#include "views/tests/FakeChartCanvas.h"

namespace {

// A board whose only chart is `Root`, as wide as the board.
class LayoutHarness {
  public:
    explicit LayoutHarness(int width) : Board(Canvas, width), Root(Board.AddChart("Chart")) {}

    // A plain block with `text` in `sequence`.
    TNassiBlock& Statement(TCompoundBlock& sequence, const std::string& text) {
        auto& block = Board.Create<TNassiBlock>(&sequence);
        sequence.AddBlock(block);
        block.AddText(text);
        return block;
    }
    // A case block in the root with one branch per text.
    TCaseBlock& Case(const std::vector<std::string>& branchTexts) {
        auto& block = Board.Create<TCaseBlock>(&Root);
        Root.AddBlock(block);
        block.SetSelector("k");
        for (const std::string& text : branchTexts) {
            auto& branch = Board.Create<TCompoundBlock>(&block);
            block.AddCase(std::to_string(block.Cases().size() + 1), branch);
            if (!text.empty()) Statement(branch, text);
        }
        return block;
    }

    TFakeChartCanvas Canvas;
    TChartBoard Board;
    TCompoundBlock& Root;
};

// A plain text whose minimum width is `width` (5 units a character + 20).
std::string TextOfMinWidth(int width) {
    return std::string(static_cast<std::size_t>((width - 20) / 5), 'm');
}

struct TIfWidthCase {
    const char* Name;
    int Width;
    int ThenMin;
    int ElseMin;
    int ThenWidth;
    int ElseLeft;
    int ElseWidth;
};

const TIfWidthCase kIfWidths[] = {
    // spare (200 - 50 - 70) / 2 = 40: else 40 + 70 at 200 - 110, then one wider
    {"both fit", 200, 50, 70, 91, 90, 110},
    // 200 > 50 + 60: the then part keeps its minimum, the else part the rest
    {"then keeps its minimum", 200, 50, 200, 50, 50, 150},
    // 200 <= 200 + 60 but 200 > 50 + 60: the else part keeps its minimum
    {"else keeps its minimum", 200, 200, 50, 150, 150, 50},
    // neither fallback fits: halves
    {"halves", 200, 200, 200, 100, 100, 100},
};

// The if block's parts are plain blocks here, so that no part moves into a
// continuation chart while the widths are shared.
void ExpectIfWidths(const TIfWidthCase& c) {
    SCOPED_TRACE(c.Name);
    LayoutHarness h(c.Width);
    auto& block = h.Board.Create<TIfThenBlock>(&h.Root);
    h.Root.AddBlock(block);
    block.SetCondition("c");
    auto& thenPart = h.Board.Create<TNassiBlock>(&block);
    thenPart.AddText(TextOfMinWidth(c.ThenMin));
    block.SetThenPart(&thenPart);
    auto& elsePart = h.Board.Create<TNassiBlock>(&block);
    elsePart.AddText(TextOfMinWidth(c.ElseMin));
    block.SetElsePart(&elsePart);
    ASSERT_EQ(thenPart.MinWidth(), c.ThenMin);
    ASSERT_EQ(elsePart.MinWidth(), c.ElseMin);
    EXPECT_EQ(block.Width(), c.Width);
    EXPECT_EQ(thenPart.Left(), 0);
    EXPECT_EQ(thenPart.Width(), c.ThenWidth);
    EXPECT_EQ(elsePart.Left(), c.ElseLeft);
    EXPECT_EQ(elsePart.Width(), c.ElseWidth);
    EXPECT_EQ(thenPart.Height(), elsePart.Height());
    EXPECT_EQ(block.Height(), block.HeaderHeight() + thenPart.Height() + 1);
}

struct TColumn {
    int Left;
    int Width;
};

void ExpectColumns(const TCaseBlock& block, const std::vector<TColumn>& expected) {
    ASSERT_EQ(block.Cases().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("branch " + std::to_string(i));
        EXPECT_EQ(block.Cases()[i]->Left(), expected[i].Left);
        EXPECT_EQ(block.Cases()[i]->Width(), expected[i].Width);
    }
}

}  // namespace

TEST(ChartLayout, IfBlockSharesItsWidthInFourWays) {
    for (const TIfWidthCase& c : kIfWidths)
        ExpectIfWidths(c);
}

// The empty column is as wide as a readable branch: three line heights.
TEST(ChartLayout, IfWithoutElseLeavesAnEmptyColumn) {
    LayoutHarness h(300);
    auto& block = h.Board.Create<TIfThenBlock>(&h.Root);
    h.Root.AddBlock(block);
    auto& thenPart = h.Board.Create<TCompoundBlock>(&block);
    block.SetThenPart(&thenPart);
    h.Statement(thenPart, "b");
    EXPECT_EQ(thenPart.Width(), 300 - 3 * TFakeChartCanvas::kLineHeight);
}

// Empty branches need 20 each: each gets 20 + (300 - 60) / 3, and the last
// what remains after two shared borders.
TEST(ChartLayout, CaseSharesTheWidthOfEmptyBranchesEqually) {
    LayoutHarness h(300);
    ExpectColumns(h.Case({"", "", ""}), {{0, 100}, {99, 100}, {198, 102}});
}

// Minimum widths 25, 30 and 35: after the width step each gets its minimum
// plus (300 - 90) / 3. (Filling a branch that was already stretched to the
// row's height changes no height, so only the width step shares anew.)
TEST(ChartLayout, CaseGivesEachBranchItsMinimumPlusAnEqualShare) {
    LayoutHarness h(300);
    TCaseBlock& block = h.Case({"a", "bb", "ccc"});
    block.SetWidth(-block.Width());
    ExpectColumns(block, {{0, 95}, {94, 100}, {193, 107}});
}

// The wide first branch moves into a continuation chart when the chart
// narrows to 150; its reference block ("** see: Line -1", minimum 95) then
// shares what the others' minimum widths 25 and 30 leave: 150 - 55 = 95.
TEST(ChartLayout, CaseReferenceBlocksShareTheRest) {
    LayoutHarness h(600);
    TCaseBlock& block = h.Case({std::string(60, 'w'), "a", "bb"});
    ASSERT_FALSE(block.Cases()[0]->IsReference());
    h.Root.SetWidth(150);
    ASSERT_TRUE(block.Cases()[0]->IsReference());
    EXPECT_EQ(block.Cases()[0]->MinWidth(), 95);
    ExpectColumns(block, {{0, 96}, {95, 25}, {119, 31}});
    EXPECT_EQ(h.Board.ChartCount(), 2u);
    EXPECT_EQ(h.Board.Chart(1).Width(), 600);
}

TEST(ChartLayout, CaseWithoutBranchesKeepsItsHeader) {
    LayoutHarness h(300);
    TCaseBlock& block = h.Case({});
    h.Root.SetWidth(200);
    EXPECT_EQ(block.Width(), 200);
    EXPECT_EQ(block.Height(), block.HeaderHeight() + 10 + block.LabelHeight());
}

TEST(ChartLayout, WidthSetterRunsAgainOnlyForTheNegatedWidth) {
    LayoutHarness h(300);
    TNassiBlock& block = h.Statement(h.Root, "short");
    const int oneLine = block.Height();
    block.ReplaceText(std::string(100, 'x') + " " + std::string(100, 'y'));
    block.SetWidth(block.Width());
    EXPECT_EQ(block.Height(), oneLine);
    block.SetWidth(-block.Width());
    EXPECT_EQ(block.Width(), 300);
    EXPECT_EQ(block.Height(), oneLine + TFakeChartCanvas::kLineHeight);
}

TEST(ChartLayout, PlainBlockIgnoresTooSmallSizes) {
    LayoutHarness h(300);
    TNassiBlock& block = h.Statement(h.Root, "a");
    const TBlockGeometry before = block.Geometry();
    block.SetWidth(19);
    block.SetHeight(9);
    EXPECT_EQ(block.Geometry(), before);
}

TEST(ChartLayout, EmptyTextMeasuresAsOneLine) {
    LayoutHarness h(300);
    TNassiBlock& block = h.Statement(h.Root, "");
    EXPECT_EQ(block.Height(), TFakeChartCanvas::kLineHeight + 8);
}

TEST(ChartLayout, FinishingAChartWithoutReferencesOnlyWidensIt) {
    LayoutHarness h(300);
    h.Statement(h.Root, "a");
    h.Statement(h.Root, "b");
    const int height = h.Root.Height();
    FinishChart(h.Root);
    EXPECT_EQ(h.Root.Width(), 302);
    EXPECT_EQ(h.Root.Height(), height);
    EXPECT_EQ(h.Board.ChartCount(), 1u);
    for (const TNassiBlock* child : h.Root.Children())
        EXPECT_EQ(child->Width(), 302);
}

namespace {

// The children of a sequence stand on each other and the last one reaches
// its bottom.
void ExpectStackedToItsBottom(const TCompoundBlock& sequence) {
    EXPECT_EQ(sequence.Height(), ExpectStacked(sequence));
}

}  // namespace

// Whichever child grows, shrinks or the sequence narrows, the children below
// move with it: a layout may skip only the children nothing has moved.
TEST(ChartLayout, ASequenceRestacksFromTheChildThatChanged) {
    const std::string twoLines = std::string(50, 'x') + " " + std::string(50, 'y');
    for (const std::size_t changed : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE("child " + std::to_string(changed));
        LayoutHarness h(300);
        for (int i = 0; i < 6; ++i)
            h.Statement(h.Root, std::to_string(i));
        const int oneLine = h.Root.Children()[0]->Height();
        TNassiBlock& child = *h.Root.Children()[changed];

        child.AddText(" " + twoLines);
        EXPECT_GT(child.Height(), oneLine);
        ExpectStackedToItsBottom(h.Root);

        child.ReplaceText("s");
        child.UpdateLayout();
        ExpectStackedToItsBottom(h.Root);

        h.Root.SetWidth(200);
        EXPECT_EQ(h.Root.Width(), 200);
        ExpectStackedToItsBottom(h.Root);
    }
}
