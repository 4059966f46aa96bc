/*
 * Measures chart text with Qt font metrics for one font, in normal and bold, on an optional paint
 * device. Every width and wrapped size is cached in a map keyed by the text (and, for wrapped
 * sizes, the wrapping width and boldness). Repeated layout queries therefore skip text shaping.
 */
#include "views/QtChartCanvas.h"

#include <QFontMetrics>
#include <QRect>

#include <algorithm>

#include "views/NassiBlock.h"

namespace {

QFontMetrics Metrics(const QFont& font, QPaintDevice* device) {
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

}  // namespace

QString ChartQString(const std::string& text) {
    QString result = QString::fromStdString(text);
    // CR LF is replaced first, so "a\r\nb" becomes one line break rather than two; lone CRs are
    // converted afterwards.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar('\r'), QChar('\n'));
    return result;
}

TQtChartCanvas::TQtChartCanvas(const QFont& font, QPaintDevice* device)
    : NormalFont(font),
      Bold(font),
      PaintDevice(device),
      LineHeightValue(Metrics(font, device).height()) {
    Bold.setBold(true);
}

int TQtChartCanvas::TextWidth(const std::string& text, bool bold) const {
    auto& known = bold ? BoldWidths : NormalWidths;
    const auto found = known.find(text);
    if (found != known.end()) return found->second;
    const int width =
        Metrics(bold ? Bold : NormalFont, PaintDevice).horizontalAdvance(ChartQString(text));
    known.emplace(text, width);
    return width;
}

int TQtChartCanvas::LineHeight() const {
    return LineHeightValue;
}

TTextSize TQtChartCanvas::WrappedTextSize(const std::string& text, int width, bool bold) const {
    // Clamping to 1 keeps a zero or negative width from building an empty measuring rectangle, and
    // makes all such widths share one cache key.
    const int wrap = std::max(width, 1);
    std::string key = std::to_string(wrap);
    // The width digits are followed by a non-digit byte that also encodes boldness, so width 80
    // bold "x" and width 8 normal "0x" get different keys.
    key += bold ? '\1' : '\0';
    key += text;
    const auto found = WrappedSizes.find(key);
    if (found != WrappedSizes.end()) return found->second;
    const QRect area(0, 0, wrap, NassiLayout::kMeasureBottom);
    const QRect bounds = Metrics(bold ? Bold : NormalFont, PaintDevice)
                             .boundingRect(area, Qt::TextWordWrap, ChartQString(text));
    const TTextSize size{bounds.width(), bounds.height()};
    WrappedSizes.emplace(std::move(key), size);
    return size;
}
