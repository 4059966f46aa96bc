/*
 * Paints a laid-out structure chart onto a QPainter. Paint visits the block tree through
 * ForEachBlock. PaintOwn dispatches on the block kind and draws only that block's own frames,
 * sloped lines and texts, at absolute coordinates. Frames use a one-pixel cosmetic pen without
 * antialiasing, filled with the current Background, which Highlight temporarily sets to yellow.
 * Sloped lines are antialiased inside their own saved state. Every text uses either the normal
 * font or its bold copy, and bold widths are measured on the painter's own device.
 */
#include "views/ChartPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cmath>

#include "views/CaseBlock.h"
#include "views/ChartTree.h"
#include "views/IfThenBlock.h"
#include "views/QtChartCanvas.h"
#include "views/TryBlock.h"
#include "views/WhileBlock.h"

using namespace NassiLayout;

namespace {

// Black frames and text, blue links, green for probes that were hit or are unknown, red for probes
// that were not hit.
const QColor kFrameColour(0, 0, 0);
const QColor kLinkColour(0, 0, 255);
const QColor kHitColour(0, 128, 0);
const QColor kNotHitColour(255, 0, 0);
// Frame fills with whichever of these two colours Background currently holds.
const QColor kNormalBackground(255, 255, 255);
const QColor kHighlightBackground(255, 255, 0);

// Wrapped is used for statement and header texts, Centred for conditions and case labels, and
// OneLine for bold keywords, which are allowed to spill past their area.
constexpr int kWrapped = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
constexpr int kCentred = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;
constexpr int kOneLine = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

// Saves the painter's state and restores it however the painting ends.
class TPainterState {
  public:
    // Saving in the constructor and restoring in the destructor undoes pens, fonts and hints even
    // when drawing throws.
    explicit TPainterState(QPainter& painter) : Painter(painter) { Painter.save(); }
    ~TPainterState() { Painter.restore(); }
    TPainterState(const TPainterState&) = delete;
    TPainterState& operator=(const TPainterState&) = delete;

  private:
    QPainter& Painter;
};

// The area from (left, top) to (right, bottom), right and bottom excluded.
QRect Area(int left, int top, int right, int bottom) {
    // Negative extents become zero. Example: Area(10, 0, 5, 20) has width 0, so drawText gets an
    // empty box.
    return QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

// The title drawn in front of a loop's header text.
QString DrawnTitle(const TWhileBlock& loop) {
    // With loops always show the keyword "with"; every other loop shows its measured title.
    return loop.Kind() == TNassiKind::With ? QStringLiteral("with")
                                           : ChartQString(loop.MeasuredTitle());
}

}  // namespace

TChartPainter::TChartPainter(QPainter& painter, const QFont& font, const IBranchInfo& branches,
                             const TProfileTexts& texts)
    : Painter(painter),
      Normal(font),
      Bold(font),
      Branches(branches),
      Texts(texts),
      Background(kNormalBackground) {
    // Bold is the given font with boldness set; Normal is the font unchanged.
    Bold.setBold(true);
}

void TChartPainter::Paint(TNassiBlock& block) {
    // Frames stay crisp without antialiasing, while text is smoothed; the saved state undoes both
    // afterwards.
    const TPainterState state(Painter);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Each block gets its own PaintOwn call, so a kind's painter never draws its children.
    ForEachBlock(block, [this](const TNassiBlock& each) { PaintOwn(each); });
}

void TChartPainter::Highlight(TNassiBlock& block) {
    // Background is read by every Frame call. It is put back on both the normal and the throwing
    // path, so later Paint calls fill with white again.
    Background = kHighlightBackground;
    try {
        Paint(block);
    } catch (...) {
        Background = kNormalBackground;
        throw;
    }
    Background = kNormalBackground;
}

void TChartPainter::PaintOwn(const TNassiBlock& block) {
    switch (block.Kind()) {
        case TNassiKind::Plain:
            PaintPlain(block);
            break;
        case TNassiKind::Compound:
            Frame(block.AbsLeft(), block.AbsTop(), block.AbsLeft() + block.Width(),
                  block.AbsTop() + block.Height());
            break;
        case TNassiKind::IfThen:
            PaintIf(block);
            break;
        case TNassiKind::While:
        case TNassiKind::With:
        case TNassiKind::For:
        case TNassiKind::Repeat:
            PaintLoop(block);
            break;
        case TNassiKind::Try:
            PaintTry(block);
            break;
        case TNassiKind::Case:
            PaintCase(block);
            break;
    }
}

void TChartPainter::PaintPlain(const TNassiBlock& block) {
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    Frame(left, top, left + block.Width(), top + block.Height());
    // ShownText decides both the visible text and its style, using the branch info and the profile
    // texts.
    const TShownText shown = ShownText(block.Text(), Branches, Texts);
    // Every style except Normal is drawn bold; links are also underlined.
    QFont font = shown.Style == TShownStyle::Normal ? Normal : Bold;
    QColor colour = kFrameColour;
    switch (shown.Style) {
        case TShownStyle::Normal:
            break;
        case TShownStyle::Link:
            font.setUnderline(true);
            colour = kLinkColour;
            break;
        case TShownStyle::ProbeHit:
        case TShownStyle::ProbeUnknown:
            colour = kHitColour;
            break;
        case TShownStyle::ProbeNotHit:
            colour = kNotHitColour;
            break;
    }
    Painter.setFont(font);
    Painter.setPen(colour);
    Painter.drawText(Area(left + kTextInset, top + kTextInset, left + block.Width() - kTextInset,
                          top + block.Height() - kTextInset),
                     kWrapped, ChartQString(shown.Text));
}

// The condition stands centred between the two lines at the depth its shape
// was measured for, where they leave it its width plus clearance.
void TChartPainter::PaintIf(const TNassiBlock& block) {
    // The static cast relies on the IfThen kind belonging only to TIfThenBlock.
    const auto& ifBlock = static_cast<const TIfThenBlock&>(block);
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const int right = left + block.Width();
    // Clamping the header to at least 1 keeps the division below from dividing by zero.
    const int header = std::max(block.HeaderHeight(), 1);
    Frame(left, top, right, top + block.Height());
    // This frame is one row taller than the header, so its bottom line lies on row top + header,
    // where the two sloped lines meet.
    Frame(left, top, right, top + header + 1);
    const int span = block.Width() - 1;
    // The apex sits over the then part's last column, or in the middle when there is no then part.
    // Example: width 201 with a then part 120 wide gives apex 119 and span 200.
    const int apex = ifBlock.ThenPart() ? ifBlock.ThenPart()->Width() - 1 : block.Width() / 2;
    SlopedLine(left, top, left + apex, top + header);
    SlopedLine(left + apex, top + header, left + span, top);
    const TIfThenBlock::TConditionShape shape = ifBlock.ConditionShape();
    const double down = static_cast<double>(shape.Depth) / header;
    // At depth d the left line is at apex × d / header and the right line at span − (span − apex)
    // × d / header; the centre is their midpoint. Example: header 40, depth 20, apex 119, span 200
    // gives 59.5 and 159.5, so the centre is 109.5. A wrap width of 80 then rounds the area's left
    // to left + 70.
    const double centre = left + (apex * down + span - (span - apex) * down) / 2.0;
    const int areaLeft = static_cast<int>(std::lround(centre - shape.WrapWidth / 2.0));
    DrawText(QRect(areaLeft, top + kTextInset, shape.WrapWidth, shape.Text.Height + 1), kCentred,
             ChartQString(ifBlock.Condition()), false);
}

void TChartPainter::PaintLoop(const TNassiBlock& block) {
    const auto& loop = static_cast<const TWhileBlock&>(block);
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const int right = left + block.Width();
    const int bottom = top + block.Height();
    const int header = block.HeaderHeight();
    Frame(left, top, right, bottom);
    // While frames its body below the header band and Repeat frames it above the footer band. For
    // and With draw no inner frame.
    if (block.Kind() == TNassiKind::While) Frame(left + kIndent, top + header, right, bottom);
    if (block.Kind() == TNassiKind::Repeat) Frame(left + kIndent, top, right, bottom - header);
    // Repeat writes its title and header text in the bottom band; the other loops write them in
    // the top band.
    const int band = block.Kind() == TNassiKind::Repeat ? bottom - header : top;
    DrawText(Area(left + kTextInset, band + kTextInset, right, band + header), kOneLine,
             DrawnTitle(loop), true);
    // The header text begins after the bold width of MeasuredTitle, measured on the painter's
    // device.
    const int textLeft = left + kTextInset + BoldWidth(ChartQString(loop.MeasuredTitle()));
    DrawText(Area(textLeft, band + kTextInset, right - kTextInset, band + header), kWrapped,
             ChartQString(loop.HeaderText()), false);
}

void TChartPainter::PaintTry(const TNassiBlock& block) {
    const auto& tryBlock = static_cast<const TTryBlock&>(block);
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const int header = block.HeaderHeight();
    Frame(left, top, left + block.Width(), top + block.Height());
    const QRect title =
        Area(left + kTextInset, top + kTextInset, left + block.Width() - kTextInset, top + header);
    DrawText(title, kWrapped, QStringLiteral("try"), true);
    // The handler keyword uses the same box as "try", moved down past the header and the try part.
    // Example: a header of 20 and a try part 60 tall move it down 80.
    const int down = (tryBlock.TryPart() ? tryBlock.TryPart()->Height() : 0) + header;
    DrawText(title.translated(0, down), kWrapped, ChartQString(tryBlock.HandlerKeyword()), true);
}

void TChartPainter::PaintCase(const TNassiBlock& block) {
    const auto& caseBlock = static_cast<const TCaseBlock&>(block);
    // PaintPlain frames the whole case block and draws its text first; the header band, the sloped
    // line and the labels are drawn over it.
    PaintPlain(block);
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const int right = left + block.Width();
    const int header = block.HeaderHeight();
    Frame(left, top, right, top + header + kCaseBand + 1);
    // The sloped line crosses the band from its top-left corner to its bottom-right corner.
    SlopedLine(left, top + header, right - 1, top + header + kCaseBand);
    DrawText(Area(left + kTextInset, top + kTextInset, right, top + header), kOneLine,
             QStringLiteral("case"), true);
    // The selector starts after the bold width of "case " including the space, so it never touches
    // the keyword.
    const int selectorLeft = left + kTextInset + BoldWidth(QStringLiteral("case "));
    DrawText(Area(selectorLeft, top + kTextInset, right - kTextInset, top + header - kTextInset),
             kWrapped, ChartQString(caseBlock.Selector()), false);
    const int labelTop = top + header + kCaseBand;
    const int labelBottom = labelTop + block.LabelHeight() + 1;
    for (std::size_t i = 0; i < caseBlock.Cases().size(); ++i) {
        const TNassiBlock& branch = *caseBlock.Cases()[i];
        // Branch positions are relative to the case block, so the block's absolute left is added.
        const int cellLeft = left + branch.Left();
        const int cellRight = cellLeft + branch.Width();
        Frame(cellLeft, labelTop - 1, cellRight, labelBottom);
        DrawText(QRect(cellLeft + kTextInset, labelTop + 1, caseBlock.LabelWrapWidth(i),
                       block.LabelHeight()),
                 kCentred, ChartQString(caseBlock.Labels()[i]), false);
    }
}

void TChartPainter::Frame(int left, int top, int right, int bottom) {
    // Empty or inverted areas draw nothing, so zero-sized blocks leave no stray lines.
    if (right <= left || bottom <= top) return;
    Painter.setPen(QPen(kFrameColour, 0));
    Painter.setBrush(Background);
    // A width-0 pen is a one-pixel cosmetic pen, and drawRect with width − 1 outlines exactly
    // columns left to right − 1 and rows top to bottom − 1. Example: Frame(0, 0, 10, 5) outlines
    // columns 0–9 and rows 0–4.
    Painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

// Straight and smooth, from pixel centre to pixel centre, so that it ends in
// the frame's corner pixels.
void TChartPainter::SlopedLine(int x1, int y1, int x2, int y2) {
    // The saved state keeps antialiasing off for frames painted after this line.
    const TPainterState state(Painter);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setPen(QPen(kFrameColour, 1));
    // Adding 0.5 puts both ends on pixel centres.
    Painter.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

void TChartPainter::DrawText(const QRect& area, int flags, const QString& text, bool bold) {
    Painter.setFont(bold ? Bold : Normal);
    Painter.setPen(kFrameColour);
    Painter.drawText(area, flags, text);
}

int TChartPainter::BoldWidth(const QString& text) const {
    // Measuring on the painter's device makes the offset match that device's resolution, whether
    // an image or a printer.
    return QFontMetrics(Bold, Painter.device()).horizontalAdvance(text);
}
