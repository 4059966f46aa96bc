/*
 * Drives a chart builder on a board measured by an owned canvas, adding blocks and parts the way a
 * parse would, each tagged with a caller-given line, and checks the resulting layout and rendered
 * images. The constructor hands the builder a pointer to Line, so each helper stores the line
 * before the builder call that reads it.
 */
#include "views/tests/ChartTestKit.h"

#include <gtest/gtest.h>

#include <QColor>

#include "views/CompoundBlock.h"

// Canvas must be set before Board, which is measured with *Canvas; the header declares the members
// in that order.
TChartHarness::TChartHarness(std::unique_ptr<IChartCanvas> canvas, int clientWidth)
    : Canvas(std::move(canvas)), Board(*Canvas, clientWidth), Builder(Board) {
    Builder.parseStarted(&Line);
}

TChartBlockId TChartHarness::Statement(TChartBlockId parent, int line, const std::string& text) {
    Line = line;
    const TChartBlockId block = Builder.AddBlock(parent, TChartBlockKind::Plain);
    Builder.SetText(block, text);
    return block;
}

TChartBlockId TChartHarness::Block(TChartBlockId parent, int line, TChartBlockKind kind,
                                   const std::string& text) {
    Line = line;
    const TChartBlockId block = Builder.AddBlock(parent, kind);
    if (!text.empty()) Builder.SetText(block, text);
    return block;
}

TChartBlockId TChartHarness::Part(TChartBlockId owner, int line, TChartPart part,
                                  const std::string& label) {
    Line = line;
    return Builder.AddPart(owner, part, label);
}

int ExpectStacked(const TCompoundBlock& sequence, const std::string& where) {
    int top = 0;
    for (const TNassiBlock* child : sequence.Children()) {
        EXPECT_EQ(child->Top(), top) << where << " line " << child->LineNumber();
        EXPECT_EQ(child->Width(), sequence.Width()) << where << " line " << child->LineNumber();
        // Neighbouring children share one border line: heights 20 and 30 give tops 0 and 19, and
        // the function returns 48.
        top += child->Height() - 1;
    }
    return top;
}

bool FrameReachesTheImageEdges(const QImage& image) {
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int row = 0;
    for (int x = 0; x < image.width(); ++x)
        row += dark(x, image.height() - 1);
    int column = 0;
    for (int y = 0; y < image.height(); ++y)
        column += dark(image.width() - 1, y);
    // Integer form of at least three quarters: a 200-wide image needs 150 dark pixels in its last
    // row.
    return row * 4 >= image.width() * 3 && column * 4 >= image.height() * 3;
}
