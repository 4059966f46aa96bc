/*
 * Builds the report of every chart on the board and shows it. TNassiRowSource feeds the report
 * generator one band per call: it draws the current chart once into the Pending image, then hands
 * it out in slices cut by NextChartSlice until the chart is used up, and only then moves on to the
 * next chart. ChartIndex, FirstRow and Pending carry that progress from one Next call to the next,
 * and Reset clears them. NassiReport adds the title band, the row source and the footer.
 * DisplayNassiReport saves the result as a ".qrp" PDF and then hands it to the previewer.
 */
#include "ui/views/NassiReport.h"

#include <filesystem>
#include <memory>
#include <optional>

#include <QFileInfo>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "reports/ReportOutput.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ReportPrinting.h"
#include "ui/views/ReportTexts.h"
#include "views/ChartBoard.h"
#include "views/ChartImage.h"
#include "views/ChartPagination.h"
#include "views/CompoundBlock.h"

namespace {

// Charts are drawn at 96 pixels per inch.
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kNameHeightMm = 8;
constexpr double kMemoLineMm = 5;
constexpr double kGapMm = 6.6;   // the 25 pixels below a chart
constexpr double kFollowMm = 6;  // "(continued on next page)"

// Empty by default, in which case DisplayNassiReport uses PreviewReport.
TReportPreviewer previewer;

QFont ReportFont(double points, bool bold = false, bool italic = false, bool underline = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The description's lines: split at line breaks, each trimmed.
QStringList DescriptionLines(const std::string& description) {
    // Only '\r' splits, so a '\n' stays inside a line; blank lines are dropped, e.g. "a\r\r b "
    // gives ["a", "b"].
    QStringList lines;
    for (const QString& line : QString::fromStdString(description).split('\r'))
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    return lines;
}

// Truncates toward zero, e.g. 8 mm is 30.24 px, so 30; ToMm(30) gives back 7.94 mm, not 8.
int ToPixels(double mm) {
    return static_cast<int>(mm * kPixelsPerMm);
}
double ToMm(int pixels) {
    return pixels / kPixelsPerMm;
}

// Hands out one band per chart, or per part of a chart cut across pages.
class TNassiRowSource : public IReportRowSource {
  public:
    // Keeps references to the board and the branch info, so both must outlive the report that
    // holds this source.
    TNassiRowSource(TChartBoard& board, const QFont& font, const IBranchInfo& branches)
        : Board(board), Font(font), Branches(branches) {}

    // Starts again at the first chart and drops any chart that was only partly handed out.
    void Reset() override {
        ChartIndex = 0;
        FirstRow = 0;
        Pending.reset();
    }
    bool IsEmpty() const override { return Board.ChartCount() == 0; }

    std::optional<TReportBand> Next(const TReportRoom& room) override {
        // No more charts: nullopt ends the rows.
        if (ChartIndex >= Board.ChartCount()) return std::nullopt;
        // The chart is drawn 2 mm narrower than the band and only once; later pieces of the same
        // chart reuse this image.
        if (!Pending) Pending = Render(room.WidthMm - 2);
        const bool continuation = FirstRow > 0;
        const QStringList memo =
            continuation ? QStringList() : DescriptionLines(Board.Chart(ChartIndex).Description());
        // For example, two memo lines give 8 + 2 * 5 + 1.3 = 19.3 mm, which is 72 px after
        // ToPixels.
        const double headingMm = continuation ? 0 : kNameHeightMm + memo.size() * kMemoLineMm + 1.3;
        // A piece after a cut goes on the next page, never below the note that ends this one.
        TChartSlice slice =
            continuation && !room.FreshPage
                ? TChartSlice{true}
                : NextChartSlice(*Pending, FirstRow, ToPixels(headingMm), ToPixels(kFollowMm),
                                 ToPixels(room.HeightMm), room.FreshPage);
        // Not on this page: the band is laid out for a fresh one, which the
        // generator then starts.
        if (slice.NextPage)
            slice = NextChartSlice(*Pending, FirstRow, ToPixels(headingMm), ToPixels(kFollowMm),
                                   ToPixels(room.PageBodyMm), true);

        TReportBand band;
        // A continuation piece always asks for a new page, since the note above it closed the
        // previous one.
        band.StartsPage = continuation;
        if (!continuation) {
            band.AddText(0, 0, room.WidthMm, kNameHeightMm,
                         QString::fromStdString(Board.ChartName(ChartIndex)),
                         ReportFont(14, false, false, true));
            for (int i = 0; i < memo.size(); ++i)
                band.AddText(0, kNameHeightMm + i * kMemoLineMm, room.WidthMm, kMemoLineMm, memo[i],
                             ReportFont(9));
        }
        // Takes the full-width rows FirstRow to FirstRow + RowCount - 1 of the pending image.
        const QImage part = Pending->copy(0, slice.FirstRow, Pending->width(), slice.RowCount);
        const double imageMm = ToMm(part.height());
        band.Add(TReportImage{QRectF(0, headingMm, ToMm(part.width()), imageMm), part});
        band.HeightMm = headingMm + imageMm;
        if (slice.Continued) {
            band.AddText(0, band.HeightMm, room.WidthMm, kFollowMm, "(continued on next page)",
                         ReportFont(9), Qt::AlignRight | Qt::AlignVCenter);
            band.HeightMm += kFollowMm;
            // The next piece starts on this piece's last row, so that row shows on both pages;
            // rows 0 to 299 make the next FirstRow 299.
            FirstRow = slice.FirstRow + slice.RowCount - 1;
        } else {
            // Adds the gap only as far as the room left allows, but never cuts the chart itself.
            // With a 100 mm band, 200 mm of room gives 106.6, 103 mm gives 103, and 90 mm gives
            // 100.
            band.HeightMm =
                std::min(band.HeightMm + kGapMm, std::max(band.HeightMm, room.HeightMm));
            // The chart is used up, so the next call draws the next chart from its first row.
            ++ChartIndex;
            FirstRow = 0;
            Pending.reset();
        }
        return band;
    }

  private:
    // The chart at the band's width, then back at its own. A chart that had
    // to grow wider for its case columns is scaled down to the band.
    QImage Render(double widthMm) {
        // The chart's width is changed only while it is drawn and is restored straight after, so
        // the board keeps its own layout.
        TCompoundBlock& chart = Board.Chart(ChartIndex);
        const int former = chart.Width();
        const int band = ToPixels(widthMm);
        chart.SetWidth(band);
        QImage image = RenderChartToImage(chart, Font, Branches);
        chart.SetWidth(former);
        // Only shrinks the image and keeps its aspect ratio; a narrower image is left as it is.
        if (image.width() > band) image = image.scaledToWidth(band, Qt::SmoothTransformation);
        return image;
    }

    TChartBoard& Board;
    QFont Font;
    const IBranchInfo& Branches;
    std::size_t ChartIndex = 0;
    int FirstRow = 0;
    std::optional<QImage> Pending;
};

}  // namespace

TReport NassiReport(TChartBoard& board, const QFont& font, const IBranchInfo& branches,
                    const std::string& sourceFile) {
    TReport report;
    // An empty source file gives an empty name, and the title is then plain "All Structograms".
    const QString name = QFileInfo(QString::fromStdString(sourceFile)).fileName();
    // The unit's name makes the PDF name the print dialog proposes one of its own.
    report.Title =
        name.isEmpty() ? QStringLiteral("All Structograms") : "All Structograms - " + name;
    report.Page.Paper = QPageSize::Letter;
    TReportBand title;
    title.HeightMm = 14;
    title.AddText(0, 1, report.PrintableWidthMm(), 12, DMStrings().GetText("@functions") + name,
                  ReportFont(18, true, true), Qt::AlignCenter);
    // A frame drawn around the whole 14 mm title band.
    title.Add(BandFrame(report.PrintableWidthMm(), 14));
    report.TitleBand = title;
    report.Rows = std::make_shared<TNassiRowSource>(board, font, branches);
    const QString file = DMStrings().GetText("@file") + QString::fromStdString(sourceFile);
    const QString pageWord = TReportTexts("TFrmNassiReport").Text("@page");
    const double width = report.PrintableWidthMm();
    // Captures the file text, the page word and the width by value, so the footer still works
    // after this function returns. The file name gets all but the last 30 mm, and the page number
    // sits right-aligned in those 30 mm.
    report.PageFooter = [file, pageWord, width](int page) {
        TReportBand footer;
        footer.HeightMm = 7.4;
        footer.AddText(0, 0, width - 30, 7.4, file, ReportFont(8));
        footer.AddText(width - 30, 0, 30, 7.4, pageWord + " " + QString::number(page),
                       ReportFont(8), Qt::AlignRight | Qt::AlignVCenter);
        return footer;
    };
    return report;
}

std::string PreparedReportFile(const std::string& sourceFile) {
    // "dir/unit.pas" becomes "dir/unit.qrp"; a name without an extension gets ".qrp" appended.
    return std::filesystem::path(sourceFile).replace_extension(".qrp").string();
}

void SetReportPreviewer(TReportPreviewer preview) {
    // Passing an empty function brings back PreviewReport.
    previewer = std::move(preview);
}

void DisplayNassiReport(TChartBoard& board, const QFont& font, const IBranchInfo& branches,
                        const std::string& sourceFile, QWidget* parent,
                        const std::function<void(const QString&)>& cannotWrite) {
    NoteLastAction("TFrmNassiReport.Display_Report");
    const TReport report = NassiReport(board, font, branches, sourceFile);
    // Saves only when there is a source file; after a failed save the preview still opens.
    if (!sourceFile.empty()) {
        const QString target = QString::fromStdString(PreparedReportFile(sourceFile));
        if (SaveReportPdf(report, target) == TReportOutcome::Failed) cannotWrite(target);
    }
    if (previewer)
        previewer(report, parent);
    else
        PreviewReport(report, parent);
}
