/*
 * Turns a detail list into a TReport with a title band, a page footer made per page by a lambda,
 * and rows from TBarSlices. The report output asks TBarSlices for one band at a time, passing the
 * room left on the page. Each bar is scaled to the list's largest percentage, and the mean is
 * drawn as a vertical line through each band. Title and footer come from SetDataBase_to_Project;
 * until then the title is the catalogue's text and the footer is empty.
 */
#include "ui/runs/ProfileReport.h"

#include <algorithm>
#include <filesystem>

#include <QFontMetricsF>

#include "engine/Trace.h"
#include "reports/ReportOutput.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/ReportPrinting.h"

namespace {

constexpr int kMaxBarName = 64;
// Each bar takes 6 mm of height, with its red box 1 mm short at the top and at the bottom.
constexpr double kBarPitchMm = 6;

QFont ReportFont(double points, bool bold = false) {
    QFont font("DejaVu Sans", 1);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Hands out the bars in slices that fit the room left on the page; each slice
// is one band with the bars, their names and values, and the mean's line.
class TBarSlices : public IReportRowSource {
  public:
    // The maximum starts at 1, so an empty or all-zero list never divides by zero. The mean is the
    // plain average of the percentages.
    explicit TBarSlices(std::vector<TProfileBar> bars) : bars_(std::move(bars)) {
        double sum = 0;
        for (const TProfileBar& bar : bars_) {
            sum += bar.Percent;
            max_ = std::max(max_, bar.Percent);
        }
        mean_ = bars_.empty() ? 0 : sum / static_cast<double>(bars_.size());
    }
    void Reset() override { next_ = 0; }
    bool IsEmpty() const override { return bars_.empty(); }
    std::optional<TReportBand> Next(const TReportRoom& room) override {
        if (next_ >= bars_.size()) return std::nullopt;
        // With less than one bar's pitch left, the slice is sized for a whole page body instead.
        // With 40 mm left, 6 bars fit (40/6 = 6.67, cut down), and at least one always goes.
        const double room_mm = room.HeightMm >= kBarPitchMm ? room.HeightMm : room.PageBodyMm;
        const std::size_t fit =
            std::max<std::size_t>(1, static_cast<std::size_t>(room_mm / kBarPitchMm));
        const std::size_t count = std::min(fit, bars_.size() - next_);
        TReportBand band;
        band.HeightMm = static_cast<double>(count) * kBarPitchMm;
        const double nameWidth = 70;
        const double valueWidth = 14;
        const double barLeft = nameWidth + 2;
        // The bar area is the width left after 70 mm of names, a 2 mm gap, 14 mm for the value and
        // 2 mm more.
        const double barWidth = room.WidthMm - barLeft - valueWidth - 2;
        for (std::size_t i = 0; i < count; ++i) {
            const TProfileBar& bar = bars_[next_ + i];
            const double top = static_cast<double>(i) * kBarPitchMm;
            band.AddText(0, top, nameWidth, kBarPitchMm, bar.Name, ReportFont(8),
                         Qt::AlignRight | Qt::AlignVCenter);
            TReportShape shape;
            // With a maximum of 50, a 25% bar fills half the bar area.
            shape.Box = QRectF(barLeft, top + 1, barWidth * bar.Percent / std::max(1, max_),
                               kBarPitchMm - 2);
            shape.Pen = QColor(Qt::darkRed);
            shape.Fill = QColor(Qt::red);
            band.Add(shape);
            band.AddText(barLeft + shape.Box.width() + 1, top, valueWidth, kBarPitchMm,
                         QString::number(bar.Percent) + "%", ReportFont(8));
        }
        TReportLine mean;
        // The mean uses the bars' scale, so its line sits at the same x in every slice and lines
        // up across pages.
        mean.From = QPointF(barLeft + barWidth * mean_ / std::max(1, max_), 0);
        mean.To = QPointF(mean.From.x(), band.HeightMm);
        mean.Color = QColor(Qt::darkBlue);
        mean.WidthMm = 0.4;
        band.Add(mean);
        // Advancing the position makes the next call continue where this band stopped, and Reset
        // starts the bars over.
        next_ += count;
        return band;
    }

  private:
    std::vector<TProfileBar> bars_;
    std::size_t next_ = 0;
    int max_ = 1;
    double mean_ = 0;
};

}  // namespace

TRProfileReport::TRProfileReport() = default;

QString TRProfileReport::Title() const {
    // Until a project names it, the title is the catalogue's @profileresults text in the program's
    // language.
    return title_.isEmpty() ? DMStrings().GetText("@profileresults") : title_;
}

void TRProfileReport::SetDataBase_to_Project(const std::string& projectFile) {
    NoteLastAction("TRProfileReport.SetDataBase_to_Project " + projectFile);
    title_ =
        QStringLiteral("Project %1 - Profile")
            .arg(QString::fromStdString(std::filesystem::path(projectFile).filename().string()));
    footer_ = "Project " + QString::fromStdString(projectFile);
}

std::vector<TProfileBar> TRProfileReport::Bars(const TDetailList& list) {
    std::vector<TProfileBar> bars;
    for (const TDetailRow& row : list.Rows) {
        // The caption alone would repeat: a routine has many branches.
        QString name =
            QString::fromStdString(row.Routine) + QStringLiteral(" (%1)").arg(row.Branch);
        if (list.Level == 0)
            name = QString::fromStdString(std::filesystem::path(row.Unit).stem().string()) + "." +
                   name;
        if (list.Level == 2) name = QStringLiteral("Branch %1").arg(row.Branch);
        // Names are cut to 64 characters.
        bars.push_back({name.left(kMaxBarName), row.Percent});
    }
    return bars;
}

TReport TRProfileReport::MakeReport(const TDetailList& list) const {
    TReport report;
    // The project's name is in the title, and so in the PDF name the print dialog proposes.
    report.Title = Title();
    // Letter paper with 15 mm margins on all sides; the printable width sizes the title, the bars
    // and the footer.
    report.Page.Paper = QPageSize::Letter;
    report.Page.MarginsMm = QMarginsF(15, 15, 15, 15);
    const double width = report.PrintableWidthMm();
    TReportBand title;
    title.HeightMm = 16;
    TReportText text;
    text.Box = QRectF(0, 0, width, 12);
    text.Text = Title();
    text.Font = ReportFont(18, true);
    text.Font.setItalic(true);
    text.Color = QColor(0, 0, 128);
    text.Alignment = Qt::AlignCenter;
    title.Add(text);
    report.TitleBand = title;
    report.Rows = std::make_shared<TBarSlices>(Bars(list));
    // The footer is copied into the lambda, so the page footer does not read this object when
    // pages are made.
    const QString footer = footer_;
    report.PageFooter = [footer, width](int page) {
        TReportBand band;
        band.HeightMm = 8;
        band.AddText(0, 2, width - 30, 6, footer, ReportFont(10));
        band.AddText(width - 30, 2, 30, 6, QStringLiteral("Page %1").arg(page), ReportFont(10),
                     Qt::AlignRight | Qt::AlignVCenter);
        return band;
    };
    return report;
}

bool TRProfileReport::PrintProfile(const TDetailList& list, QWidget* parent) {
    NoteLastAction("TRProfileReport.PrintProfile");
    // Only an Empty outcome counts as nothing shown.
    return PreviewReport(MakeReport(list), parent) != TReportOutcome::Empty;
}

TRProfileReport& RProfileReport() {
    // A function-local static, made on the first call and shared by every later one.
    static TRProfileReport report;
    return report;
}
