// The chart builder as the engine drives it: a routine with a plain
// statement, if/else, while, case and try/finally builds the expected tree at
// the expected places; hit test, line numbers, continuation charts and deep
// nesting.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "views/CaseBlock.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/IfThenBlock.h"
#include "views/TryBlock.h"
#include "views/WhileBlock.h"
#include "views/tests/ChartTestKit.h"
#include "views/tests/FakeChartCanvas.h"

namespace {

// One row of the expected tree, in walk order.
struct TExpectedBlock {
    TNassiKind Kind;
    const char* Text;  // statement text or header text
    int Line;
    int AbsLeft;
    int AbsTop;
    int Width;
    int Height;
};

// A harness on the fixed-size canvas.
class BuilderHarness : public TChartHarness {
  public:
    explicit BuilderHarness(int clientWidth)
        : TChartHarness(std::make_unique<TFakeChartCanvas>(), clientWidth) {}
};

// The calls the grammar makes for:
//   11 begin
//   12   a := 1;
//   13   if x then
//   14     b
//   15   else
//   16     c;
//   17   while y do
//   18     d;
//   19   case k of
//   20     1: e;
//   21     2: f;
//        end;
//   22   try
//   23     g
//   24   finally
//   25     h
//        end
//   26 end
void BuildDemoRoutine(BuilderHarness& h) {
    h.Line = 11;
    const TChartBlockId root = h.Builder.AddChart("Demo");
    h.Statement(root, 12, "a := 1");
    const TChartBlockId ifBlock = h.Block(root, 13, TChartBlockKind::IfThen, "x");
    h.Statement(h.Part(ifBlock, 13, TChartPart::Then), 14, "b");
    h.Statement(h.Part(ifBlock, 15, TChartPart::Else), 16, "c");
    const TChartBlockId loop = h.Block(root, 17, TChartBlockKind::While, "y");
    h.Statement(h.Part(loop, 17, TChartPart::Body), 18, "d");
    const TChartBlockId caseBlock = h.Block(root, 19, TChartBlockKind::Case, "k");
    h.Statement(h.Part(caseBlock, 20, TChartPart::Case, "1"), 20, "e");
    h.Statement(h.Part(caseBlock, 21, TChartPart::Case, "2"), 21, "f");
    const TChartBlockId tryBlock = h.Block(root, 22, TChartBlockKind::Try, "");
    h.Statement(h.Part(tryBlock, 22, TChartPart::TryPart), 23, "g");
    h.Line = 24;
    h.Builder.SetHandlerKeyword(tryBlock, "finally");
    h.Statement(h.Part(tryBlock, 24, TChartPart::HandlerPart), 25, "h");
    h.Line = 26;
    h.Builder.parseEnded();
}

std::vector<TNassiBlock*> WalkOrder(TNassiBlock& root) {
    std::vector<TNassiBlock*> blocks;
    ForEachBlock(root, [&](TNassiBlock& block) { blocks.push_back(&block); });
    return blocks;
}

// Every one-line text measures 10 + 2 * 4 = 18; the host is 400 wide and
// the finished chart 402. Sequences are one unit shorter than their only
// child (neighbours share a line), parts sit below 18-unit headers, loop and
// try parts 20 to the right; the if header is 21 high (its condition stands
// 4 + 10 + 3 deep above the lines, plus 4 below); the if block shares 402 by
// the parts' minimum widths 30 and 30 (spare 171: else 201 at 201, then
// 202); the case block gives its first branch 25 + 176 and the last the
// rest; its label row is 10 + 3 high, so its branch row starts at
// 18 + 10 + 13 - 1 = 40.
const TExpectedBlock kDemoTree[] = {
    {TNassiKind::Compound, "", 11, 0, 0, 402, 219},
    {TNassiKind::Plain, "a := 1", 12, 0, 0, 402, 18},
    {TNassiKind::IfThen, "x", 13, 0, 17, 402, 39},
    {TNassiKind::Compound, "", 13, 0, 38, 202, 17},
    {TNassiKind::Plain, "b", 14, 0, 38, 202, 18},
    {TNassiKind::Compound, "", 15, 201, 38, 201, 17},
    {TNassiKind::Plain, "c", 16, 201, 38, 201, 18},
    {TNassiKind::While, "y", 17, 0, 55, 402, 35},
    {TNassiKind::Compound, "", 17, 20, 72, 382, 17},
    {TNassiKind::Plain, "d", 18, 20, 72, 382, 18},
    {TNassiKind::Case, "k", 19, 0, 89, 402, 58},
    {TNassiKind::Compound, "", 20, 0, 129, 201, 17},
    {TNassiKind::Plain, "e", 20, 0, 129, 201, 18},
    {TNassiKind::Compound, "", 21, 200, 129, 202, 17},
    {TNassiKind::Plain, "f", 21, 200, 129, 202, 18},
    {TNassiKind::Try, "finally", 22, 0, 146, 402, 74},
    {TNassiKind::Compound, "", 22, 20, 163, 382, 17},
    {TNassiKind::Plain, "g", 23, 20, 163, 382, 18},
    {TNassiKind::Compound, "", 24, 20, 197, 382, 17},
    {TNassiKind::Plain, "h", 25, 20, 197, 382, 18},
};

// The text a row of the table compares: a header block's header text.
std::string HeaderOrText(const TNassiBlock& block) {
    switch (block.Kind()) {
        case TNassiKind::IfThen:
            return static_cast<const TIfThenBlock&>(block).Condition();
        case TNassiKind::While:
        case TNassiKind::With:
        case TNassiKind::For:
        case TNassiKind::Repeat:
            return static_cast<const TWhileBlock&>(block).HeaderText();
        case TNassiKind::Case:
            return static_cast<const TCaseBlock&>(block).Selector();
        case TNassiKind::Try:
            return static_cast<const TTryBlock&>(block).HandlerKeyword();
        default:
            return block.Text();
    }
}

}  // namespace

TEST(ChartBuilder, DemoRoutineBuildsTheExpectedTreeAndGeometry) {
    BuilderHarness h(400);
    BuildDemoRoutine(h);
    ASSERT_EQ(h.Board.ChartCount(), 1u);
    EXPECT_EQ(h.Board.ChartName(0), "Demo");
    const std::vector<TNassiBlock*> blocks = WalkOrder(h.Board.Chart(0));
    ASSERT_EQ(blocks.size(), std::size(kDemoTree));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const TNassiBlock& block = *blocks[i];
        const TExpectedBlock& expected = kDemoTree[i];
        SCOPED_TRACE("block " + std::to_string(i) + " \"" + expected.Text + "\"");
        EXPECT_EQ(block.Kind(), expected.Kind);
        EXPECT_EQ(HeaderOrText(block), expected.Text);
        EXPECT_EQ(block.LineNumber(), expected.Line);
        EXPECT_EQ(block.AbsLeft(), expected.AbsLeft);
        EXPECT_EQ(block.AbsTop(), expected.AbsTop);
        EXPECT_EQ(block.Width(), expected.Width);
        EXPECT_EQ(block.Height(), expected.Height);
        EXPECT_EQ(block.OwnerName(), "Demo");
    }
}

TEST(ChartBuilder, BlockAtFindsTheInnermostBlockAndNothingOutside) {
    BuilderHarness h(400);
    BuildDemoRoutine(h);
    TCompoundBlock& root = h.Board.Chart(0);
    const std::vector<TNassiBlock*> blocks = WalkOrder(root);
    EXPECT_EQ(BlockAt(root, 250, 40), blocks[6]);  // "c" in the else part
    EXPECT_EQ(BlockAt(root, 5, 17), blocks[2]);    // shared border: the if block starts there
    EXPECT_EQ(BlockAt(root, 5, 16), blocks[1]);
    EXPECT_EQ(BlockAt(root, 10, 80), blocks[7]);  // the while's indent column
    EXPECT_EQ(BlockAt(root, 402, 5), nullptr);
    EXPECT_EQ(BlockAt(root, 5, 219), nullptr);
    EXPECT_EQ(BlockAt(root, -1, 5), nullptr);
}

TEST(ChartBuilder, ShiftingLinesMovesExactlyTheBlocksAtOrBelowTheLine) {
    BuilderHarness h(400);
    BuildDemoRoutine(h);
    h.Builder.ShiftLines(16, 3);
    for (const TNassiBlock* block : WalkOrder(h.Board.Chart(0))) {
        const int expected = block->LineBase() >= 16 ? block->LineBase() + 3 : block->LineBase();
        EXPECT_EQ(block->LineNumber(), expected);
    }
    const std::vector<TNassiBlock*> blocks = WalkOrder(h.Board.Chart(0));
    EXPECT_EQ(blocks[6]->LineNumber(), 19);  // "c", created on line 16
    EXPECT_EQ(blocks[5]->LineNumber(), 15);
}

TEST(ChartBuilder, BlocksMadeOutsideAParseHaveNoLine) {
    BuilderHarness h(400);
    BuildDemoRoutine(h);
    TCompoundBlock& chart = h.Board.AddChart("Later");
    auto& block = h.Board.Create<TNassiBlock>(&chart);
    chart.AddBlock(block);
    EXPECT_EQ(chart.LineBase(), -1);
    EXPECT_EQ(block.LineBase(), -1);
    ShiftLineNumbers(chart, -1, 2);
    EXPECT_EQ(block.LineNumber(), 1);
}

TEST(ChartBuilder, DescriptionsGoToTheChartsInOrder) {
    BuilderHarness h(400);
    h.Builder.AddChart("First");
    h.Builder.AddChart("First");  // an overload keeps its name
    h.Builder.parseEnded();
    h.Builder.DescribeNextChart("one\r\n");
    h.Builder.DescribeNextChart("two\r\n");
    h.Builder.DescribeNextChart("three\r\n");
    ASSERT_EQ(h.Board.ChartCount(), 2u);
    EXPECT_EQ(h.Board.ChartName(1), "First");
    EXPECT_EQ(h.Board.Chart(0).Description(), "one\r\n");
    EXPECT_EQ(h.Board.Chart(1).Description(), "two\r\n");
    EXPECT_EQ(h.Board.IndexOfChart(&h.Board.Chart(1)), 1);
}

TEST(ChartBuilder, PartsThatDoNotFitTheirOwnerAreRefused) {
    BuilderHarness h(400);
    const TChartBlockId root = h.Builder.AddChart("Demo");
    const TChartBlockId plain = h.Statement(root, 1, "a");
    EXPECT_EQ(h.Builder.AddPart(plain, TChartPart::Then, {}), kNoChartBlock);
    EXPECT_EQ(h.Builder.AddBlock(plain, TChartBlockKind::Plain), kNoChartBlock);
    EXPECT_EQ(h.Builder.AddBlock(99, TChartBlockKind::Plain), kNoChartBlock);
}

// A branch whose text is wider than the whole host moves into a chart of its
// own the first time it gets too narrow, and never again.
TEST(ChartBuilder, TooNarrowSequenceMovesIntoAContinuationChartOnce) {
    BuilderHarness h(200);
    h.Line = 11;
    const TChartBlockId root = h.Builder.AddChart("Demo");
    const TChartBlockId caseBlock = h.Block(root, 12, TChartBlockKind::Case, "k");
    h.Statement(h.Part(caseBlock, 13, TChartPart::Case, "1"), 13, std::string(50, 'w'));
    h.Statement(h.Part(caseBlock, 14, TChartPart::Case, "2"), 14, "a");
    h.Statement(h.Part(caseBlock, 15, TChartPart::Case, "3"), 15, "b");
    h.Builder.parseEnded();

    ASSERT_EQ(h.Board.ChartCount(), 2u);
    EXPECT_EQ(h.Board.ChartName(1), "Line 13");
    auto& moved = h.Board.Chart(1);
    EXPECT_EQ(moved.Container(), nullptr);
    EXPECT_EQ(moved.Width(), 200 + 2);
    FinishCharts(h.Board);
    EXPECT_EQ(h.Board.ChartCount(), 2u);
    ASSERT_EQ(moved.Children().size(), 2u);
    EXPECT_EQ(moved.Children()[0]->Text(), "** owned by: Demo");
    EXPECT_EQ(moved.Children()[1]->OwnerName(), "Line 13");

    const auto& branches = static_cast<const TCaseBlock&>(*h.Board.Chart(0).Children()[0]).Cases();
    ASSERT_EQ(branches.size(), 3u);
    const auto* reference = dynamic_cast<const TCompoundBlock*>(branches[0]);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->ContinuationOf(), &moved);
    ASSERT_EQ(reference->Children().size(), 1u);
    EXPECT_EQ(reference->Children()[0]->Text(), "** see: Line 13");
    EXPECT_EQ(reference->Children()[0]->OwnerName(), "Demo");
    EXPECT_FALSE(branches[1]->IsReference());
}

namespace {

// A case in chart "Demo" whose first branch (line 13) is too narrow for its
// text and holds another case whose first branch (line 15) is too narrow
// again: two continuation charts, one made inside the other.
void BuildNestedContinuations(BuilderHarness& h) {
    h.Line = 11;
    const TChartBlockId root = h.Builder.AddChart("Demo");
    const TChartBlockId outer = h.Block(root, 12, TChartBlockKind::Case, "k");
    const TChartBlockId first = h.Part(outer, 13, TChartPart::Case, "1");
    h.Statement(first, 13, std::string(45, 'v'));
    const TChartBlockId inner = h.Block(first, 14, TChartBlockKind::Case, "j");
    h.Statement(h.Part(inner, 15, TChartPart::Case, "1"), 15, std::string(50, 'w'));
    h.Statement(h.Part(inner, 16, TChartPart::Case, "2"), 16, "a");
    h.Statement(h.Part(outer, 17, TChartPart::Case, "2"), 17, "b");
}

}  // namespace

// A continuation chart made inside another one names its new owner.
TEST(ChartBuilder, NestedContinuationNamesTheChartItCameFrom) {
    BuilderHarness h(200);
    BuildNestedContinuations(h);
    h.Builder.parseEnded();

    const int outerIndex = h.Board.IndexOfName("Line 13");
    const int innerIndex = h.Board.IndexOfName("line 15");
    ASSERT_GE(outerIndex, 0);
    ASSERT_GE(innerIndex, 0);
    EXPECT_EQ(h.Board.Chart(innerIndex).Children()[0]->Text(), "** owned by: Line 13");
}

// Lines added above a sequence while the parse runs (comment blocks) move it
// down: its continuation chart is named after the line it stands on in the
// end, in both links, and no later chart is kept from moving by the old name.
TEST(ChartBuilder, ContinuationChartsTakeTheirLinesAfterTheShifts) {
    BuilderHarness h(200);
    BuildNestedContinuations(h);
    h.Builder.ShiftLines(10, 5);
    h.Builder.ShiftLines(15, 2);
    h.Builder.parseEnded();

    EXPECT_EQ(h.Board.IndexOfName("Line 13"), -1);
    EXPECT_EQ(h.Board.IndexOfName("Line 15"), -1);
    const int outerIndex = h.Board.IndexOfName("Line 18");
    const int innerIndex = h.Board.IndexOfName("Line 22");
    ASSERT_GE(outerIndex, 0);
    ASSERT_GE(innerIndex, 0);
    TCompoundBlock& outerChart = h.Board.Chart(static_cast<std::size_t>(outerIndex));
    TCompoundBlock& innerChart = h.Board.Chart(static_cast<std::size_t>(innerIndex));
    EXPECT_EQ(outerChart.Children()[0]->Text(), "** owned by: Demo");
    EXPECT_EQ(innerChart.Children()[0]->Text(), "** owned by: Line 18");
    EXPECT_EQ(innerChart.Children()[1]->OwnerName(), "Line 22");
    std::vector<std::string> links;
    for (std::size_t i = 0; i < h.Board.ChartCount(); ++i)
        ForEachBlock(h.Board.Chart(i), [&links](TNassiBlock& block) {
            if (block.IsReference())
                links.push_back(static_cast<TCompoundBlock&>(block).Children()[0]->Text());
        });
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::string>{"** see: Line 18", "** see: Line 22"}));
}

// Hundreds of nested statements, each a while loop around an if: building,
// finishing and walking the chart stay within the stack.
TEST(ChartBuilder, DeepNestingLaysOutWithoutOverflow) {
    BuilderHarness h(800);
    h.Line = 1;
    TChartBlockId sequence = h.Builder.AddChart("Deep");
    for (int depth = 0; depth < 800; ++depth) {
        const TChartBlockId loop = h.Block(sequence, depth + 2, TChartBlockKind::While, "c");
        sequence = h.Part(loop, depth + 2, TChartPart::Body);
    }
    h.Statement(sequence, 900, "x");
    h.Builder.parseEnded();
    ASSERT_GE(h.Board.ChartCount(), 1u);
    int blocks = 0;
    for (std::size_t i = 0; i < h.Board.ChartCount(); ++i)
        ForEachBlock(h.Board.Chart(i), [&](TNassiBlock&) { ++blocks; });
    EXPECT_GE(blocks, 2 * 800 + 2);
    EXPECT_GT(h.Board.Chart(0).Height(), 0);
}

// A routine too long to be drawn stops its chart near the height a picture
// holds, with a box that says so; statements nested in it and the next
// routine's chart are not affected by the cut.
TEST(ChartBuilder, ARoutineTooLongToBeDrawnEndsItsChartWithABoxThatSaysSo) {
    BuilderHarness h(400);
    h.Line = 1;
    const TChartBlockId longRoutine = h.Builder.AddChart("Long");
    TChartBlockId lastIf = kNoChartBlock;
    int refused = 0;
    for (int statement = 0; statement < 20000; ++statement) {
        const bool plain = statement % 2 == 0;
        const TChartBlockId made =
            plain ? h.Statement(longRoutine, statement + 2, "x := 1")
                  : h.Block(longRoutine, statement + 2, TChartBlockKind::IfThen, "y");
        if (made == kNoChartBlock) ++refused;
        if (made != kNoChartBlock && !plain) lastIf = made;
    }
    EXPECT_GT(refused, 0);
    ASSERT_NE(lastIf, kNoChartBlock);
    EXPECT_EQ(h.Part(lastIf, 20001, TChartPart::Then), kNoChartBlock)
        << "no part is added to a chart that has ended";
    const TChartBlockId shortRoutine = h.Builder.AddChart("Short");
    EXPECT_NE(h.Statement(shortRoutine, 20002, "z := 2"), kNoChartBlock);
    h.Builder.parseEnded();

    const TCompoundBlock& cut = h.Board.Chart(0);
    ASSERT_FALSE(cut.Children().empty());
    EXPECT_EQ(cut.Children().back()->Text(), TChartBuilder::kCutText);
    EXPECT_EQ(std::count_if(cut.Children().begin(), cut.Children().end(),
                            [](const TNassiBlock* block) {
                                return block->Text() == TChartBuilder::kCutText;
                            }),
              1);
    EXPECT_GT(cut.Height(), TChartBuilder::kMaxChartHeight);
    EXPECT_LT(cut.Height(), TChartBuilder::kMaxChartHeight + 1000);
    const TCompoundBlock& whole = h.Board.Chart(1);
    ASSERT_EQ(whole.Children().size(), 1u);
    EXPECT_EQ(whole.Children().front()->Text(), "z := 2");
}
