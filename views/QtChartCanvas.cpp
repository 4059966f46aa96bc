#include "QtChartCanvas.h"

#include <QFontMetrics>
#include <QRect>

#include <algorithm>

#include "NassiBlock.h"

namespace {

QFontMetrics Metrics(const QFont& font, QPaintDevice* device) {
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

}  // namespace

QString ChartQString(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar('\r'), QChar('\n'));
    return result;
}

TQtChartCanvas::TQtChartCanvas(const QFont& font, QPaintDevice* device)
    : NormalFont(font), Bold(font), PaintDevice(device) {
    Bold.setBold(true);
}

int TQtChartCanvas::TextWidth(const std::string& text, bool bold) const {
    return Metrics(bold ? Bold : NormalFont, PaintDevice).horizontalAdvance(ChartQString(text));
}

int TQtChartCanvas::LineHeight() const {
    return Metrics(NormalFont, PaintDevice).height();
}

int TQtChartCanvas::WrappedTextHeight(const std::string& text, int width) const {
    const QRect area(0, 0, std::max(width, 1), NassiLayout::kMeasureBottom);
    return Metrics(NormalFont, PaintDevice)
        .boundingRect(area, Qt::TextWordWrap, ChartQString(text))
        .height();
}
