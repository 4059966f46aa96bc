/*
 * Builds the sample report for the module's tests from plain text bands, each holding one 150 mm
 * wide, 10-point text as tall as the band.
 */
#include "reports/tests/support/TestReport.h"

QString RowText(int row) {
    // Zero-padded to three digits, so row 7 reads "Row 007" and text order matches number order up
    // to 999.
    return QStringLiteral("Row %1").arg(row, 3, 10, QLatin1Char('0'));
}

TReportBand TextBand(const QString& text, double heightMm) {
    TReportBand band;
    band.HeightMm = heightMm;
    band.AddText(0, 0, 150, heightMm, text, QFont("DejaVu Sans", 10));
    return band;
}

TReport MakeTestReport(int rows, QPageSize::PageSizeId paper) {
    TReport report;
    report.Title = kTestReportTitle;
    report.Page.Paper = paper;
    report.PageHeader = TextBand("Running header", 8);
    report.TitleBand = TextBand(kTestReportTitle, 12);
    report.ColumnHeader = TextBand("Column", 8);
    std::vector<TReportBand> bands;
    for (int i = 1; i <= rows; ++i)
        bands.push_back(TextBand(RowText(i), 6));
    report.Rows = std::make_shared<TListRowSource>(std::move(bands));
    report.Summary = TextBand("Summary line", 8);
    // Built anew for each page from its number, so page 3 gets "Page 3".
    report.PageFooter = [](int page) { return TextBand(QStringLiteral("Page %1").arg(page), 8); };
    return report;
}
