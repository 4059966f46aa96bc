/*
 * Gives a report the word list for a form name, built on an inner holder object, and a DejaVu Sans
 * font of a given size and style.
 */
#include "ReportTexts.h"

#include <QFont>

TReportTexts::TReportTexts(const QString& formName) : Texts(new TFormTexts(&Holder, formName)) {}

QFont ReportSansFont(double points, bool bold, bool italic) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
