#pragma once
// Where a report goes: the print preview, a printer, a PDF file or page
// images. Each call generates the report afresh (from its first row); a
// report printed, saved or drawn page by page is generated page by page, so
// that only one page's bands are held at a time. An empty
// report (its row source has no data) goes nowhere: the call answers
// TReportOutcome::Empty and the caller tells the user so, through the dialog
// service, with its own words.

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

#include "reports/ReportGenerator.h"

class QPrinter;
class QWidget;

enum class TReportOutcome { Done, Empty, Failed };

// The printer's document name for a report of `title`, which the print
// dialog also proposes as the PDF file's name: the whole title (report and
// project), without the "/" a file name cannot hold, ending in ".pdf" (a
// name with another extension would be cut at its last dot, leaving only
// "Project <name>" for every report).
QString DocumentName(const QString& title);

// Paints `document` on `printer`, which the caller has set up (page size and
// orientation are taken from the document).
TReportOutcome PrintDocument(const TReportDocument& document, QPrinter& printer);

TReportOutcome PrintReport(const TReport& report, QPrinter& printer);
TReportOutcome SaveReportPdf(const TReport& report, const QString& fileName);
// The pages as images at `dotsPerInch`; none for an empty report.
std::vector<QImage> RenderReportPages(const TReport& report, double dotsPerInch);
// The same, one page at a time: `take` gets each page's image as soon as it
// is drawn, and nothing of it is kept. Answers the number of pages.
int ForEachReportPage(const TReport& report, double dotsPerInch,
                      const std::function<void(const QImage&)>& take);
// The print preview, modal, from which the user may print. The preview
// generates the report anew each time it repaints or prints, and shows a
// text's tool tip (TReportText::ToolTip) while the pointer rests on it.
TReportOutcome PreviewReport(const TReport& report, QWidget* parent);
