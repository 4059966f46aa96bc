#pragma once
// The tool tips of a previewed report: the boxes of the texts that carry one
// (TReportText::ToolTip), page by page, in millimetres from the paper's
// top-left corner. They are collected as the pages are generated, so a
// streamed report keeps only these boxes, not its bands.

#include <vector>

#include <QPointF>
#include <QRectF>
#include <QString>

#include "reports/ReportGenerator.h"

class TReportToolTips {
  public:
    void Clear() { Pages.clear(); }
    // Takes the tool tips of page `index` of `document` (the part of each
    // box that the page shows).
    void Collect(const TReportDocument& document, int index);
    // The tool tip at `pointMm` on page `index` (from 0); empty when none.
    QString At(int index, QPointF pointMm) const;

  private:
    struct TArea {
        QRectF BoxMm;
        QString Text;
    };
    std::vector<std::vector<TArea>> Pages;
};
