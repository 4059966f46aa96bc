// How fast the report module writes pages: 50,000 one-line detail rows laid
// out and written as a PDF file on A4, timed from the first row to the closed
// file. Prints the pages, seconds and pages per second (goal: under 3 s).
//
// Usage: report_pages [rows]   (default 50000)

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>

#include "reports/ReportGenerator.h"
#include "reports/ReportOutput.h"

namespace {

class TNumberedRows : public IReportRowSource {
  public:
    explicit TNumberedRows(int count) : count_(count), font_("DejaVu Sans", 9) {}
    void Reset() override { next_ = 0; }
    bool IsEmpty() const override { return count_ == 0; }
    std::optional<TReportBand> Next(const TReportRoom& room) override {
        if (next_ >= count_) return std::nullopt;
        ++next_;
        TReportBand band;
        band.HeightMm = 5;
        band.AddText(0, 0, room.WidthMm, 5, QStringLiteral("Row %1 of the benchmark").arg(next_),
                     font_);
        return band;
    }

  private:
    int count_;
    int next_ = 0;
    QFont font_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir folder;

    TReport report;
    report.Title = "report_pages";
    report.Page.Paper = QPageSize::A4;
    report.Rows = std::make_shared<TNumberedRows>(rows);
    report.PageFooter = [](int page) {
        TReportBand band;
        band.HeightMm = 8;
        band.AddText(0, 2, 180, 6, QStringLiteral("Page %1").arg(page), QFont("DejaVu Sans", 9),
                     Qt::AlignRight | Qt::AlignVCenter);
        return band;
    };

    const auto start = std::chrono::steady_clock::now();
    const TReportOutcome outcome = SaveReportPdf(report, folder.filePath("bench.pdf"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto pages = TReportGenerator::Generate(report).Pages.size();
    if (outcome != TReportOutcome::Done) {
        std::fprintf(stderr, "report_pages: the PDF file could not be written\n");
        return 1;
    }
    std::printf("%d rows, %zu pages in %.2f s: %.0f pages/s (goal: under 3 s)\n", rows, pages,
                seconds, pages / seconds);
    return 0;
}
