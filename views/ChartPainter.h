#pragma once
// Paints structure charts with a QPainter on any paint device (a widget, an
// image, a printer). Frames follow the chart's own coordinates: a block's
// frame covers Left .. Left + Width - 1, so neighbours that the layout
// overlaps by one unit share a one-pixel border. Probe statements show the
// profile figures of their branch, asked of the branch lookup on every paint.
//
// The chart must have been measured with a canvas that uses the painter's
// font on the painter's device (TQtChartCanvas). The painter's state is the
// same after Paint as before, also when the branch lookup throws. The sloped
// lines of if and case headers are drawn anti-aliased and end in the header's
// corners; no text is crossed by them (the layout makes the room).

#include <QColor>
#include <QFont>

#include "views/BranchInfo.h"
#include "views/ProfileAnnotation.h"

class QPainter;
class QRect;
class QString;
class TNassiBlock;

class TChartPainter {
  public:
    TChartPainter(QPainter& painter, const QFont& font, const IBranchInfo& branches,
                  const TProfileTexts& texts = {});

    // Paints `block` and every block below it.
    void Paint(TNassiBlock& block);
    // Paints `block` and its children on a yellow background.
    void Highlight(TNassiBlock& block);

  private:
    void PaintOwn(const TNassiBlock& block);
    void PaintPlain(const TNassiBlock& block);
    void PaintIf(const TNassiBlock& block);
    void PaintLoop(const TNassiBlock& block);
    void PaintTry(const TNassiBlock& block);
    void PaintCase(const TNassiBlock& block);

    // The outline and fill of the rectangle left..right-1, top..bottom-1.
    void Frame(int left, int top, int right, int bottom);
    // An anti-aliased line between the pixels (x1, y1) and (x2, y2).
    void SlopedLine(int x1, int y1, int x2, int y2);
    void DrawText(const QRect& area, int flags, const QString& text, bool bold);
    int BoldWidth(const QString& text) const;

    QPainter& Painter;
    QFont Normal;
    QFont Bold;
    const IBranchInfo& Branches;
    TProfileTexts Texts;
    QColor Background;
};
