#pragma once
// Drives a chart builder the way the engine's grammar does, on a board of its
// own: the test names the output line of every call.

#include <QImage>

#include <memory>
#include <string>

#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartCanvas.h"

class TCompoundBlock;

class TChartHarness {
  public:
    // A parse has started on a board of `clientWidth` measured with `canvas`.
    TChartHarness(std::unique_ptr<IChartCanvas> canvas, int clientWidth);

    // A plain statement with `text` in `parent`, created on `line`.
    TChartBlockId Statement(TChartBlockId parent, int line, const std::string& text);
    // A block of `kind` in `parent` with its header text (none when empty).
    TChartBlockId Block(TChartBlockId parent, int line, TChartBlockKind kind,
                        const std::string& text);
    TChartBlockId Part(TChartBlockId owner, int line, TChartPart part,
                       const std::string& label = {});

    std::unique_ptr<IChartCanvas> Canvas;
    TChartBoard Board;
    TChartBuilder Builder;
    int Line = 0;
};

// Expects the children of `sequence` to stand on each other, one shared
// border line apart, each as wide as the sequence (`where` names the place in
// a failure). Answers where the last child ends.
int ExpectStacked(const TCompoundBlock& sequence, const std::string& where = {});

// True when the chart's outer frame lies on the image's last row and last
// column (at least three quarters of each dark): the whole chart is in the
// picture, none of it cut off and no margin left.
bool FrameReachesTheImageEdges(const QImage& image);
