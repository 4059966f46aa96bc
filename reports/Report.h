#pragma once
// A report as its maker describes it: the page set-up and the bands. The module
// knows no report of its own; a report window builds a TReport and hands it to
// TReportGenerator (layout) or ReportOutput.h (preview, printer, PDF, images).
//
// Per page: the page header at the top, on the first page the title below it,
// then the column headers, then detail bands pulled one at a time from the row
// source, and the page footer at the bottom. The summary follows the last
// detail band. Page header and footer print on every page (the first page too,
// the last page too).

#include <functional>
#include <memory>
#include <optional>

#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include "reports/ReportBand.h"

struct TReportPageSetup {
    QPageSize::PageSizeId Paper = QPageSize::Letter;
    // Portrait only: every report of the program is portrait.
    QMarginsF MarginsMm{10, 10, 10, 10};
    // The preview's zoom in percent.
    int Zoom = 100;
};

// What is left of the page when the generator asks for the next detail band.
struct TReportRoom {
    double WidthMm = 0;
    // Room between the last band placed and the page footer.
    double HeightMm = 0;
    // The whole body of an empty page: a band taller than this never fits.
    double PageBodyMm = 0;
    // True when no detail band stands on the page yet.
    bool FreshPage = true;
};

// The detail rows of a report, handed out one band at a time. A source that
// cuts a tall picture across pages returns a band no taller than the room
// offered and keeps the rest for the next call.
class IReportRowSource {
  public:
    virtual ~IReportRowSource() = default;
    // Back to the first row; every generation begins with it.
    virtual void Reset() = 0;
    // True when the report has no data: it is then not printed at all.
    virtual bool IsEmpty() const = 0;
    // The next detail band, nothing after the last.
    virtual std::optional<TReportBand> Next(const TReportRoom& room) = 0;
};

struct TReport {
    QString Title;  // the document's name for the printer and the PDF file
    TReportPageSetup Page;
    std::optional<TReportBand> TitleBand;
    std::optional<TReportBand> PageHeader;
    std::optional<TReportBand> ColumnHeader;
    std::shared_ptr<IReportRowSource> Rows;
    std::optional<TReportBand> Summary;
    // Made per page from its number (1 on).
    std::function<TReportBand(int page)> PageFooter;

    // Width between the margins of the set-up's paper, portrait.
    double PrintableWidthMm() const;
};
