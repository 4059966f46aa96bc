// Walking the charts without widgets: the sorted routine list with each
// chart's own index (overloads made by the real engine), clicks with and
// without the source viewer, Alt+arrow probes, and the links between a chart
// and its continuation chart.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/PasPPrint.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartNavigation.h"
#include "views/CompoundBlock.h"
#include "views/NassiBlock.h"
#include "views/tests/ChartTestKit.h"
#include "views/tests/FakeChartCanvas.h"

namespace {

// Stands in for the source viewer: each line it is asked to select is appended to Lines, and Shown
// is what it reports as its visibility, so a test can hide it part way through.
class TFakeSource : public ISourceLineView {
  public:
    bool Visible() const override { return Shown; }
    void SelectLine(int line) override { Lines.push_back(line); }
    bool Shown = true;
    std::vector<int> Lines;
};

// Two charts that link to each other as a chart and its continuation do.
struct TLinkedCharts : TChartHarness {
    TLinkedCharts() : TChartHarness(std::make_unique<TFakeChartCanvas>(), 400) {
        Line = 10;
        const TChartBlockId main = Builder.AddChart("Main");
        Statement(main, 11, "first := 1");
        Statement(main, 12, "** see: Line 42");
        const TChartBlockId rest = Builder.AddChart("Line 42");
        Statement(rest, 42, "** owned by: Main");
        Statement(rest, 43, "last := 2");
        Builder.parseEnded();
    }
};

TEST(ChartNavigation, LinksLeadToTheContinuationAndBack) {
    TLinkedCharts h;
    TFakeSource source;
    TChartNavigation nav(h.Board, source);
    nav.ShowChart(h.Board.IndexOfName("Main"));
    TNassiBlock* link = nullptr;
    TNassiBlock* plain = nullptr;
    // Each child goes to link or plain according to IsChartLink on its text; Main has one
    // statement of each kind, so both pointers end up set.
    for (TNassiBlock* block : nav.Current()->Children())
        (IsChartLink(block->Text()) ? link : plain) = block;
    ASSERT_TRUE(link && plain);

    ASSERT_TRUE(nav.CheckCoordinate(link->AbsLeft() + 1, link->AbsTop() + 1));
    EXPECT_EQ(h.Board.ChartName(nav.CurrentIndex()), "Line 42");
    EXPECT_EQ(nav.Selected(), nullptr);
    EXPECT_TRUE(source.Lines.empty());

    // The continuation chart's first child is the "owned by" statement, and clicking it leads back
    // to Main.
    TNassiBlock* back = nav.Current()->Children().front();
    ASSERT_TRUE(nav.CheckCoordinate(back->AbsLeft() + 1, back->AbsTop() + 1));
    EXPECT_EQ(h.Board.ChartName(nav.CurrentIndex()), "Main");

    // A click on a plain statement selects it and sends its line number to the viewer once; after
    // Shown is set to false a second click sends nothing, so Lines still holds one entry.
    ASSERT_TRUE(nav.CheckCoordinate(plain->AbsLeft() + 1, plain->AbsTop() + 1));
    EXPECT_EQ(nav.Selected(), plain);
    EXPECT_EQ(source.Lines, std::vector<int>{plain->LineNumber()});
    source.Shown = false;
    nav.CheckCoordinate(plain->AbsLeft() + 1, plain->AbsTop() + 1);
    EXPECT_EQ(source.Lines.size(), 1u);
}

TEST(ChartNavigation, AltArrowsProbeFromTheEdgeThenBeyondTheSelection) {
    TLinkedCharts h;
    TFakeSource source;
    TChartNavigation nav(h.Board, source);
    // Move returns false while no chart is shown.
    EXPECT_FALSE(nav.Move(TChartArrow::Down));  // no chart shown
    nav.ShowChart(h.Board.IndexOfName("Main"));
    const TCompoundBlock& chart = *nav.Current();
    // With nothing selected, the probe starts 5 pixels inside the edge the arrow moves away from:
    // Down probes the middle of the top edge at (Width/2, 5), and Left probes the middle of the
    // right edge at (Width-5, Height/2).
    EXPECT_EQ(nav.ProbePoint(TChartArrow::Down), std::make_pair(chart.Width() / 2, 5));
    EXPECT_EQ(nav.ProbePoint(TChartArrow::Left),
              std::make_pair(chart.Width() - 5, chart.Height() / 2));
    ASSERT_TRUE(nav.Move(TChartArrow::Down));
    TNassiBlock* first = nav.Selected();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text(), "first := 1");
    // Once a block is selected, the probe lies 5 pixels beyond the edge it moves toward, at the
    // middle of that edge; for a block with left 20 and width 100, Right probes x 125.
    EXPECT_EQ(nav.ProbePoint(TChartArrow::Right),
              std::make_pair(first->AbsLeft() + first->Width() + 5,
                             first->AbsTop() + first->Height() / 2));
    EXPECT_EQ(nav.ProbePoint(TChartArrow::Down),
              std::make_pair(first->AbsLeft() + first->Width() / 2,
                             first->AbsTop() + first->Height() + 5));
    // Down from the first statement reaches the link, which is followed.
    nav.Move(TChartArrow::Down);
    // Moving onto the link follows it, just as a click on the link does.
    EXPECT_EQ(h.Board.ChartName(nav.CurrentIndex()), "Line 42");
}

TEST(ChartNavigation, OverloadsKeepTheirOwnCharts) {
    // Zeta comes first in the unit, but the sorted list must put both Foo overloads before it,
    // each with its own chart index, so each Foo's first statement comes from its own body.
    QTemporaryDir folder;
    const std::string file = folder.path().toStdString() + "/over.pas";
    std::ofstream(file) << "unit over;\ninterface\nimplementation\n"
                           "procedure Zeta;\nbegin\n  Alpha;\nend;\n"
                           "procedure Foo(a: Integer); overload;\nbegin\n  One;\nend;\n"
                           "procedure Foo(s: string); overload;\nbegin\n  Two;\nend;\n"
                           "end.\n";
    TFakeChartCanvas canvas;
    TChartBoard board(canvas, 400);
    TChartBuilder builder(board);
    TPasPPrint engine;
    engine.Options.OverwritePAS = true;
    engine.InstrumentAction = tia_structo;
    // The engine sends its chart calls to the builder, which fills board.
    engine.Charts = &builder;
    engine.SetFileName(file);
    ASSERT_TRUE(engine.ParserExecute());

    const auto items = SortedChartList(board);
    std::vector<std::string> names;
    std::vector<std::string> firstStatements;
    for (const TChartListItem& item : items) {
        names.push_back(item.Name);
        firstStatements.push_back(board.Chart(item.Index).Children().front()->Text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Foo", "Foo", "Zeta"}));
    // The two Foo entries must point at different charts, the one with "One" listed before the one
    // with "Two".
    EXPECT_NE(firstStatements[0], firstStatements[1]);
    EXPECT_NE(firstStatements[0].find("One"), std::string::npos);
    EXPECT_NE(firstStatements[1].find("Two"), std::string::npos);
}

}  // namespace
