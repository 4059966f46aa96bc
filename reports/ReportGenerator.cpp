/*
 * Lays a report out into pages. Fill resets the row source and stops on an empty report; otherwise
 * a TPageFiller opens the first page with its header, title and column header. It then pulls
 * detail bands, each sized against the current room, adds the summary and closes the last page.
 * OpenPage and ClosePage bracket every page: ClosePage adds the footer and, when streaming, hands
 * the page to the sink and empties its bands. Generate keeps all bands, while Stream keeps only
 * the page entries.
 */
#include "reports/ReportGenerator.h"

#include <algorithm>

namespace {

// Fills pages from top to bottom; the page footer is placed when a page is
// closed, so every page gets one.
class TPageFiller {
  public:
    TPageFiller(const TReport& report, TReportDocument& document, const TPageSink* sink)
        : report_(report), document_(document), sink_(sink) {
        const QSizeF paper = QPageSize(report.Page.Paper).size(QPageSize::Millimeter);
        top_ = report.Page.MarginsMm.top();
        pageBottom_ = paper.height() - report.Page.MarginsMm.bottom();
        document_.LeftMm = report.Page.MarginsMm.left();
        document_.WidthMm = report.PrintableWidthMm();
    }

    // Page numbers count from 1; the footer is built first because its height fixes bodyBottom_
    // before any band is placed.
    void OpenPage() {
        document_.Pages.push_back({static_cast<int>(document_.Pages.size()) + 1, {}});
        footer_ = report_.PageFooter ? std::make_shared<const TReportBand>(
                                           report_.PageFooter(document_.Pages.back().Number))
                                     : nullptr;
        bodyBottom_ = pageBottom_ - (footer_ ? footer_->HeightMm : 0);
        y_ = top_;
        fresh_ = true;
        if (report_.PageHeader) PlaceFixed(*report_.PageHeader);
        if (document_.Pages.size() == 1 && report_.TitleBand) PlaceFixed(*report_.TitleBand);
        if (report_.ColumnHeader) PlaceFixed(*report_.ColumnHeader);
        bodyTop_ = y_;
    }

    void ClosePage() {
        // The footer sits flush on the bottom margin, whatever room the body left above it.
        if (footer_) Place(footer_, pageBottom_ - footer_->HeightMm, footer_->HeightMm);
        if (!sink_) return;
        const int index = static_cast<int>(document_.Pages.size()) - 1;
        (*sink_)(document_, index);
        // Once the sink has used the page, its bands are released; the page entry stays, so
        // Pages.size() still counts pages for Stream's answer.
        document_.Pages.back().Bands = {};
    }

    // Both heights are clamped at zero, because fixed bands may overrun the body on a short page.
    TReportRoom Room() const {
        return {document_.WidthMm, std::max(0.0, bodyBottom_ - y_),
                std::max(0.0, bodyBottom_ - bodyTop_), fresh_};
    }

    // A detail or summary band: on this page when it fits (and need not start a page), else on
    // the next; on a fresh page it stays, clipped to the room.
    void PlaceFlowing(TReportBand band) {
        // Example: with bodyBottom_ 260 and y_ 250, a 12 mm band exceeds the 10 mm left, so a new
        // page opens. On a fresh page this test is skipped, so an oversized band is placed and
        // clipped instead of opening pages forever.
        if (!fresh_ && (band.StartsPage || band.HeightMm > bodyBottom_ - y_ + kTolerance)) {
            ClosePage();
            OpenPage();
        }
        // visible clips the band to the room left, and y_ advances by no more than that.
        const double visible = std::clamp(band.HeightMm, 0.0, std::max(0.0, bodyBottom_ - y_));
        const double height = band.HeightMm;
        Place(std::make_shared<const TReportBand>(std::move(band)), y_, visible);
        y_ += std::min(height, visible);
        fresh_ = false;
    }

  private:
    // Rounding of millimetre sums must not push a band that fits exactly.
    static constexpr double kTolerance = 1e-6;

    void PlaceFixed(const TReportBand& band) {
        // Fixed bands are never moved to another page, only clipped to the room left.
        const double visible = std::clamp(band.HeightMm, 0.0, std::max(0.0, bodyBottom_ - y_));
        Place(std::make_shared<const TReportBand>(band), y_, visible);
        y_ += visible;
    }

    void Place(std::shared_ptr<const TReportBand> band, double top, double visible) {
        document_.Pages.back().Bands.push_back({std::move(band), top, visible});
    }

    const TReport& report_;
    TReportDocument& document_;
    const TPageSink* sink_;
    std::shared_ptr<const TReportBand> footer_;
    double top_ = 0;
    double pageBottom_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    double y_ = 0;
    bool fresh_ = true;
};

}  // namespace

namespace {

void Fill(const TReport& report, TReportDocument& document, const TPageSink* sink) {
    document.Page = report.Page;
    document.Title = report.Title;
    if (report.Rows) {
        report.Rows->Reset();
        // An empty source yields no page at all, so the sink is never called.
        if (report.Rows->IsEmpty()) return;
    }
    TPageFiller filler(report, document, sink);
    filler.OpenPage();
    if (report.Rows) {
        // Room is recomputed before each call, so a source that cuts a picture can size the next
        // piece to what is left.
        while (auto band = report.Rows->Next(filler.Room()))
            filler.PlaceFlowing(std::move(*band));
    }
    if (report.Summary) filler.PlaceFlowing(*report.Summary);
    filler.ClosePage();
}

}  // namespace

TReportDocument TReportGenerator::Generate(const TReport& report) {
    TReportDocument document;
    Fill(report, document, nullptr);
    return document;
}

int TReportGenerator::Stream(const TReport& report, const TPageSink& sink) {
    TReportDocument document;
    Fill(report, document, &sink);
    return static_cast<int>(document.Pages.size());
}
