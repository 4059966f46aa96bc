/*
 * Turns the uses diagram's rows into a report. Each row becomes one band whose shapes are placed
 * in band units from LayoutUsesBands and scaled to millimetres with kMm. TUsesRowSource copies the
 * rows, lays them out once with TextWidth as the measure, and hands out one band per Next call
 * until the rows run out. ScanProject builds the rows into a diagram kept for the whole run and
 * remembers the project, so LastUsesDiagramReport can make the same report again.
 */
#include "ui/views/UsesDiagramReport.h"

#include <memory>

#include <QFontMetricsF>
#include <QImage>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "reports/ReportOutput.h"
#include "ui/kit/ReportPrinting.h"
#include "ui/views/ReportTexts.h"

namespace {

// 96 band units make 25.4 mm, so one unit is about 0.265 mm.
constexpr double kMm = 25.4 / 96.0;  // one band unit (a screen pixel) in mm
constexpr double kHeaderMm = 16;
constexpr double kHeaderGapMm = 3;
constexpr int kArrowLineWidth = 20;
constexpr int kArrowSize = 15;
constexpr int kCircleSize = 30;
constexpr int kLabelHeight = 16;
const QColor kNavy(0, 0, 0x80);

QFont NameFont(bool italic) {
    return ReportSansFont(10, false, italic);
}

// Text widths in band units: pixels of a 96-dpi device.
int TextWidth(const QString& text, const QFont& font) {
    // A 1x1 image serves as the 96-dpi device, made once, so widths come out in band units
    // whatever the screen's resolution.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    // The width is rounded up: 12.3 becomes 13, while 12.0 gives 12.999 and stays 12.
    return static_cast<int>(QFontMetricsF(font, &device).horizontalAdvance(text) + 0.999);
}

// A right-pointing triangle kArrowSize wide and high with its tip at half height: a top of 100
// gives corners at 100 and 115 and the tip at 107.5.
QPolygonF RightArrow(double left, double top) {
    return QPolygonF({QPointF(left, top) * kMm,
                      QPointF(left + kArrowSize, top + kArrowSize / 2.0) * kMm,
                      QPointF(left, top + kArrowSize) * kMm});
}

// All positions are in band units and multiplied by kMm where they are used; the band is
// BandHeight units tall.
TReportBand RowBand(const TUsesRow& row, const TUsesBandLayout& layout) {
    TReportBand band;
    band.HeightMm = TUsesBandLayout::BandHeight * kMm;
    const QString name = QString::fromStdString(row.Name);
    const int boxTop = TUsesBandLayout::BoxTop;
    band.Add(TReportShape{TReportShape::Kind::Rectangle,
                          QRectF(layout.BoxLeft * kMm, boxTop * kMm, layout.BoxWidth * kMm,
                                 TUsesBandLayout::BoxHeight * kMm),
                          Qt::black, QColor(), 0.3});
    // The name is the unit's; the preview names its file when the pointer
    // rests on the box.
    band.Add(TReportText{QRectF(layout.NameLeft * kMm, boxTop * kMm, (layout.BoxWidth - 10) * kMm,
                                TUsesBandLayout::BoxHeight * kMm),
                         name, NameFont(row.Italic), Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                         false, QString::fromStdString(row.Path)});
    for (int column = 0; column < TUsesBandLayout::Columns; ++column) {
        // A column with no height in this row draws no line.
        if (layout.ColumnHeight[column] <= 0) continue;
        const double x = layout.ColumnLeft[column] * kMm;
        band.Add(TReportLine{QPointF(x, 0), QPointF(x, layout.ColumnHeight[column] * kMm)});
    }
    const double connectorY = layout.ConnectorTop * kMm;
    if (layout.ConnectorWidth > 0)
        band.Add(
            TReportLine{QPointF(layout.ConnectorLeft * kMm, connectorY),
                        QPointF((layout.ConnectorLeft + layout.ConnectorWidth) * kMm, connectorY)});
    // A row numbered 0 gets no label.
    if (row.Number != 0) {
        const QString number = QString::number(row.Number);
        const int width = TextWidth(number, NameFont(false));
        // Centred over the connector: with ConnectorLeft 40, ConnectorWidth 60 and a text 14 wide,
        // the label starts at 63. It sits kLabelHeight + 1 units above the connector.
        const double left = layout.ConnectorLeft + (layout.ConnectorWidth - width) / 2;
        band.AddText(left * kMm, (layout.ConnectorTop - kLabelHeight - 1) * kMm, width * kMm,
                     kLabelHeight * kMm, number, NameFont(false), Qt::AlignCenter);
    }
    // A 20-unit line runs from ArrowLineLeft, then comes the arrow head, then a circle that
    // overlaps the head's tip by two units and holds the target row's number.
    if (layout.HasTarget) {
        const int lineLeft = layout.ArrowLineLeft;
        const int arrowLeft = lineLeft + kArrowLineWidth;
        band.Add(
            TReportLine{QPointF(lineLeft * kMm, connectorY), QPointF(arrowLeft * kMm, connectorY)});
        // kArrowSize / 2 is integer division (7), so the head spans ConnectorTop - 6 to
        // ConnectorTop + 9. The circle, with kCircleSize / 2 = 15, spans ConnectorTop - 14 to
        // ConnectorTop + 16.
        const double arrowTop = layout.ConnectorTop - kArrowSize / 2 + 1;
        band.Add(TReportPolygon{RightArrow(arrowLeft, arrowTop), Qt::black, Qt::black, 0.1});
        const int circleLeft = arrowLeft + kArrowSize - 2;
        const int circleTop = layout.ConnectorTop - kCircleSize / 2 + 1;
        band.Add(TReportShape{
            TReportShape::Kind::Ellipse,
            QRectF(circleLeft * kMm, circleTop * kMm, kCircleSize * kMm, kCircleSize * kMm),
            Qt::black, QColor(), 0.3});
        // The number is inset three units on each side inside the circle.
        band.AddText((circleLeft + 3) * kMm, circleTop * kMm, (kCircleSize - 6) * kMm,
                     kCircleSize * kMm, QString::number(row.Target), NameFont(false),
                     Qt::AlignCenter);
    }
    return band;
}

class TUsesRowSource : public IReportRowSource {
  public:
    // Rows is copied, so the report does not depend on the caller's vector. The layouts are
    // computed once, measuring names with the same font RowBand draws them in.
    explicit TUsesRowSource(const std::vector<TUsesRow>& rows)
        : Rows(rows), Layouts(LayoutUsesBands(rows, [](const TUsesRow& row) {
              return TextWidth(QString::fromStdString(row.Name), NameFont(row.Italic));
          })) {}
    // Reset starts every generation at the first row.
    void Reset() override { CurrentRow = 0; }
    bool IsEmpty() const override { return Rows.empty(); }
    // The offered room is not consulted; each call yields the next row's band, and nullopt once
    // all rows are given.
    std::optional<TReportBand> Next(const TReportRoom&) override {
        if (CurrentRow >= Rows.size()) return std::nullopt;
        const std::size_t row = CurrentRow++;
        return RowBand(Rows[row], Layouts[row]);
    }

  private:
    std::vector<TUsesRow> Rows;
    std::vector<TUsesBandLayout> Layouts;
    std::size_t CurrentRow = 0;
};

// Function-local statics: the diagram and the last project persist between scans for the whole
// run.
TUsesDiagram& Diagram() {
    static TUsesDiagram diagram;
    return diagram;
}

std::string& LastProject() {
    static std::string project;
    return project;
}

}  // namespace

TReport MakeUsesDiagramReport(const std::vector<TUsesRow>& rows, const std::string& projectFile) {
    const TReportTexts texts("TFrmUsesDiagramm");
    TReport report =
        LetterReport(ProjectReportTitle(projectFile, " - " + texts.Text("@caption")), 75);
    const double width = report.PrintableWidthMm();
    TReportBand header;
    // The page header is a 16 mm framed title with two 3 mm ticks down from its bottom corners, 19
    // mm tall in all.
    header.HeightMm = kHeaderMm + kHeaderGapMm;
    header.Add(TReportShape{TReportShape::Kind::Rectangle, QRectF(0, 0, width, kHeaderMm),
                            Qt::black, QColor(), 0.5});
    header.Add(TReportText{QRectF(0, 0, width, kHeaderMm), texts.Text("@title"),
                           ReportSansFont(18, true, true), kNavy, Qt::AlignCenter});
    header.Add(TReportLine{QPointF(0, kHeaderMm), QPointF(0, kHeaderMm + kHeaderGapMm)});
    header.Add(TReportLine{QPointF(width, kHeaderMm), QPointF(width, kHeaderMm + kHeaderGapMm)});
    report.PageHeader = header;
    report.Rows = std::make_shared<TUsesRowSource>(rows);
    report.PageFooter =
        ProjectPageFooter(QString::fromStdString(projectFile), texts.Text("@page"), width);
    return report;
}

void ScanProject(const std::string& projectFile, bool withImplementation, QWidget* parent) {
    NoteLastAction("TFrmUsesDiagramm.ScanProject");
    // ExcludeUnits is copied into the diagram before it builds. The project is remembered even
    // when empty, so a later LastUsesDiagramReport uses it, but no preview is shown then.
    Diagram().ExcludeUnits = ExcludeUnits;
    Diagram().Build(projectFile, withImplementation);
    LastProject() = projectFile;
    if (projectFile.empty()) return;
    PreviewReport(LastUsesDiagramReport(), parent);
}

TReport LastUsesDiagramReport() {
    // A fresh report is made from the diagram's current rows on each call.
    return MakeUsesDiagramReport(Diagram().Rows(), LastProject());
}
