/*
 * Printable width is the paper's portrait width minus both side margins: for example, A4 is 210 −
 * 10 − 10 = 190 mm.
 */
#include "reports/Report.h"

double TReport::PrintableWidthMm() const {
    const QSizeF paper = QPageSize(Page.Paper).size(QPageSize::Millimeter);
    return paper.width() - Page.MarginsMm.left() - Page.MarginsMm.right();
}
