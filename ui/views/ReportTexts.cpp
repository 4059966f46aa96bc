/*
 * Shared pieces of the project reports: the form's word list, the report font, a page footer and
 * an empty Letter report.
 */
#include "ui/views/ReportTexts.h"

#include <QFont>

#include "reports/ReportOutput.h"

TReportTexts::TReportTexts(const QString& formName) : Texts(new TFormTexts(&Holder, formName)) {}

QFont ReportSansFont(double points, bool bold, bool italic) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

std::function<TReportBand(int page)> ProjectPageFooter(const QString& projectFile,
                                                       const QString& pageWord, double widthMm) {
    constexpr double kFooterMm = 8;
    const QString footer = ProjectReportFooter(projectFile.toStdString());
    // The footer text is worked out once and copied into the closure. With widthMm 190, the text
    // takes 133 mm and the page number 57 mm; the rule runs 1 mm below the band's top and the text
    // starts at 2 mm.
    return [footer, pageWord, widthMm](int page) {
        TReportBand band;
        band.HeightMm = kFooterMm;
        band.Add(TReportLine{QPointF(0, 1), QPointF(widthMm, 1)});
        band.AddText(0, 2, widthMm * 0.7, kFooterMm - 2, footer, ReportSansFont(10));
        band.AddText(widthMm * 0.7, 2, widthMm * 0.3, kFooterMm - 2,
                     pageWord + " " + QString::number(page), ReportSansFont(10),
                     Qt::AlignRight | Qt::AlignVCenter);
        return band;
    };
}

TReport LetterReport(const QString& title, int zoom) {
    TReport report;
    report.Title = title;
    report.Page.Paper = QPageSize::Letter;
    // Only the title, paper and zoom are set; the rest of the report keeps its defaults.
    report.Page.Zoom = zoom;
    return report;
}
