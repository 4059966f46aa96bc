// The page layout of a banded report, read without painting.

#include <algorithm>

#include <gtest/gtest.h>

#include "reports/ReportGenerator.h"
#include "reports/tests/support/TestReport.h"

namespace {

// Bands are told apart by their first text item; a band without text yields an empty string.
QString FirstText(const TPlacedBand& placed) {
    for (const TReportItem& item : placed.Band->Items)
        if (const auto* text = std::get_if<TReportText>(&item)) return text->Text;
    return {};
}

// One entry per placed band, in the order the page lays them out.
std::vector<QString> PageTexts(const TReportPageLayout& page) {
    std::vector<QString> texts;
    for (const TPlacedBand& placed : page.Bands)
        texts.push_back(FirstText(placed));
    return texts;
}

// The body of a page without title or summary: paper height less both margins, the page header,
// the column header and the footer. On A4 (297 mm) the three 8 mm bands take 24 mm before the
// margins.
double BodyOfEmptyPage(const TReport& report) {
    const double paper = QPageSize(report.Page.Paper).size(QPageSize::Millimeter).height();
    return paper - report.Page.MarginsMm.top() - report.Page.MarginsMm.bottom() -
           report.PageHeader->HeightMm - report.ColumnHeader->HeightMm -
           report.PageFooter(1).HeightMm;
}

// A tall picture that the source cuts into pieces no taller than the room.
class TCuttingSource : public IReportRowSource {
  public:
    explicit TCuttingSource(double heightMm) : height_(heightMm) {}
    // left_ starts at 0, so Next returns nothing until a generation resets the source.
    void Reset() override { left_ = height_; }
    bool IsEmpty() const override { return height_ <= 0; }
    std::optional<TReportBand> Next(const TReportRoom& room) override {
        if (left_ <= 0) return std::nullopt;
        // A room of 0 or less falls back to the whole page body; with 600 mm left and a 200 mm
        // room, the piece is 200 mm and 400 mm remain.
        const double piece = std::min(left_, room.HeightMm > 0 ? room.HeightMm : room.PageBodyMm);
        left_ -= piece;
        roomsOffered.push_back(room.HeightMm);
        return TextBand("piece", piece);
    }
    std::vector<double> roomsOffered;

  private:
    double height_;
    double left_ = 0;
};

TEST(ReportGenerator, EveryPageHasHeadersAndItsNumberedFooterTitleOnlyOnTheFirst) {
    const TReport report = MakeTestReport(120, QPageSize::A4);
    const TReportDocument document = TReportGenerator::Generate(report);
    ASSERT_GE(document.Pages.size(), 2u);
    int rowsSeen = 0;
    for (const TReportPageLayout& page : document.Pages) {
        const std::vector<QString> texts = PageTexts(page);
        // The footer is the last band of each page.
        EXPECT_EQ(texts.back(), QStringLiteral("Page %1").arg(page.Number));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QString(kTestReportTitle)),
                  page.Number == 1 ? 1 : 0);
        EXPECT_EQ(texts.front(), "Running header");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("Column")), 1);
        for (const QString& text : texts) {
            if (text.startsWith("Row")) {
                // Rows must run on consecutively across pages, with none skipped or repeated.
                EXPECT_EQ(text, RowText(++rowsSeen));
            }
        }
        // Nothing runs into the footer.
        const TPlacedBand& footer = page.Bands.back();
        // Each band's bottom (top plus shown height) stays at or above the footer's top; 1e-6
        // absorbs rounding in summed heights.
        for (std::size_t i = 0; i + 1 < page.Bands.size(); ++i)
            EXPECT_LE(page.Bands[i].TopMm + page.Bands[i].VisibleMm, footer.TopMm + 1e-6);
    }
    EXPECT_EQ(rowsSeen, 120);
    // rbegin()[1] is the band before the footer, so the summary closes the last page.
    EXPECT_EQ(PageTexts(document.Pages.back()).rbegin()[1], "Summary line");
}

TEST(ReportGenerator, EveryGenerationStartsAtTheFirstRow) {
    const TReport report = MakeTestReport(60, QPageSize::Letter);
    const TReportDocument first = TReportGenerator::Generate(report);
    const TReportDocument second = TReportGenerator::Generate(report);
    ASSERT_EQ(first.Pages.size(), second.Pages.size());
    for (std::size_t p = 0; p < first.Pages.size(); ++p) {
        EXPECT_EQ(PageTexts(first.Pages[p]), PageTexts(second.Pages[p]));
        for (std::size_t b = 0; b < first.Pages[p].Bands.size(); ++b)
            EXPECT_DOUBLE_EQ(first.Pages[p].Bands[b].TopMm, second.Pages[p].Bands[b].TopMm);
    }
    // Each Generate resets the source once, so two generations count two resets.
    EXPECT_EQ(static_cast<TListRowSource&>(*report.Rows).Resets(), 2);
}

TEST(ReportGenerator, AnEmptyReportHasNoPages) {
    TReport report = MakeTestReport(0, QPageSize::A4);
    EXPECT_TRUE(TReportGenerator::Generate(report).Pages.empty());
}

TEST(ReportGenerator, ABandTallerThanAPageGetsAPageOfItsOwnClipped) {
    TReport report = MakeTestReport(0, QPageSize::A4);
    report.Rows = std::make_shared<TListRowSource>(std::vector<TReportBand>{
        TextBand(RowText(1), 6), TextBand("tall", 1000), TextBand(RowText(3), 6)});
    const TReportDocument document = TReportGenerator::Generate(report);
    // Row 1 on page 1, the tall band alone on page 2, row 3 on page 3.
    ASSERT_EQ(document.Pages.size(), 3u);
    const std::vector<QString> second = PageTexts(document.Pages[1]);
    ASSERT_EQ(second, (std::vector<QString>{"Running header", "Column", "tall", "Page 2"}));
    // Bands[2] follows the running header and column header; it is clipped to the body an empty
    // page offers.
    EXPECT_NEAR(document.Pages[1].Bands[2].VisibleMm, BodyOfEmptyPage(report), 1e-6);
    EXPECT_EQ(PageTexts(document.Pages[2])[2], RowText(3));
}

TEST(ReportGenerator, ASourceCutsATallPictureByTheRoomItIsOffered) {
    TReport report = MakeTestReport(0, QPageSize::Letter);
    auto source = std::make_shared<TCuttingSource>(600);
    report.Rows = source;
    // Without a summary, only the pieces and the fixed bands fill the pages.
    report.Summary.reset();
    const TReportDocument document = TReportGenerator::Generate(report);
    double shown = 0;
    for (const TReportPageLayout& page : document.Pages)
        for (const TPlacedBand& placed : page.Bands)
            if (FirstText(placed) == "piece") {
                // A piece never exceeds its room, so each one is shown whole.
                EXPECT_DOUBLE_EQ(placed.VisibleMm, placed.Band->HeightMm);
                shown += placed.VisibleMm;
            }
    EXPECT_NEAR(shown, 600, 1e-6);
    // Truncating and adding one: a 250 mm body gives 600 / 250 = 2, so 3 pages.
    const int pagesNeeded = static_cast<int>(600 / BodyOfEmptyPage(report)) + 1;
    EXPECT_EQ(static_cast<int>(document.Pages.size()), pagesNeeded);
}

}  // namespace
