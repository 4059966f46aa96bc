/*
 * Prints the scope-check lines as a Letter report, one 10-point text band per line, under a
 * project title and above the project page footer. TScopeLineSource hands out the lines in order
 * until none are left, and Reset starts again at the first line. ShowScopeReport builds the report
 * and opens it in the preview.
 */
#include "ui/views/ScopeReport.h"

#include <filesystem>
#include <memory>

#include <QGuiApplication>

#include "reports/ReportOutput.h"
#include "ui/kit/ReportPrinting.h"
#include "ui/views/ReportTexts.h"

namespace {

constexpr double kMmPerPixel = 25.4 / 96.0;
// 22 px at 96 px per inch, about 5.82 mm per line.
constexpr double kDetailHeightMm = 22 * kMmPerPixel;
constexpr double kTitleHeightMm = 14;

class TScopeLineSource : public IReportRowSource {
  public:
    explicit TScopeLineSource(std::vector<std::string> lines) : Lines(std::move(lines)) {}
    void Reset() override { Next_ = 0; }
    bool IsEmpty() const override { return Lines.empty(); }
    std::optional<TReportBand> Next(const TReportRoom& room) override {
        if (Next_ >= Lines.size()) return std::nullopt;
        TReportBand band;
        band.HeightMm = kDetailHeightMm;
        // The post-increment moves to the next line only after this band has taken its text.
        band.AddText(0, 0, room.WidthMm, kDetailHeightMm, QString::fromStdString(Lines[Next_++]),
                     ReportSansFont(10));
        return band;
    }

  private:
    std::vector<std::string> Lines;
    std::size_t Next_ = 0;
};

}  // namespace

TReport MakeScopeReport(const std::string& projectFile, std::vector<std::string> lines) {
    const TReportTexts texts("TRScopeErrors");
    TReport report =
        LetterReport(ProjectReportTitle(projectFile, " - " + texts.Text("@caption")), 100);
    const double width = report.PrintableWidthMm();
    const QString name =
        QString::fromStdString(std::filesystem::path(projectFile).filename().string());
    TReportText title{QRectF(0, 0, width, kTitleHeightMm), "Project " + name + " - Scope Check",
                      ReportSansFont(18, true, true), QColor(0, 0, 0x80), Qt::AlignCenter};
    report.TitleBand = TReportBand{kTitleHeightMm, {title}};
    report.Rows = std::make_shared<TScopeLineSource>(std::move(lines));
    report.PageFooter =
        ProjectPageFooter(QString::fromStdString(projectFile), texts.Text("@page"), width);
    return report;
}

bool ShowScopeReport(const std::string& projectFile, const std::vector<std::string>& lines,
                     QWidget* parent) {
    // Removes one override cursor before the preview opens.
    QGuiApplication::restoreOverrideCursor();
    // Returns false only when the preview reports the Empty outcome.
    return PreviewReport(MakeScopeReport(projectFile, lines), parent) != TReportOutcome::Empty;
}
