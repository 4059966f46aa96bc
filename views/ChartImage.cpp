#include "views/ChartImage.h"

#include <QPainter>

#include <algorithm>

#include "views/ChartBoard.h"
#include "views/ChartPainter.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/QtChartCanvas.h"

namespace {

// Puts the chart's geometry and canvases back when the rendering ends.
class TRestoreOnExit {
  public:
    explicit TRestoreOnExit(TNassiBlock& root) : Snapshot(root) {}
    ~TRestoreOnExit() { Snapshot.Restore(); }
    TRestoreOnExit(const TRestoreOnExit&) = delete;
    TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

  private:
    TChartSnapshot Snapshot;
};

}  // namespace

// The chart is measured on a small image of the same kind first: the
// picture's size is known only once its case columns have been widened.
QImage RenderChartToImage(TCompoundBlock& root, const QFont& font, const IBranchInfo& branches,
                          const TProfileTexts& texts) {
    QImage measuringSurface(1, 1, QImage::Format_RGB32);
    const TRestoreOnExit restore(root);
    TQtChartCanvas canvas(font, &measuringSurface);
    {
        const TChartBoard::TContinuationPause pause(root.Board());
        MeasureWith(root, canvas);
        WidenForCaseColumns(root);
    }
    QImage image(std::max(root.Width(), 1), root.Height() + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TChartPainter(painter, font, branches, texts).Paint(root);
    return image;
}
