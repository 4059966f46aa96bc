#pragma once
// Where a report goes without a window: a PDF file or page images, and the
// painting of pages on any paged device (the print preview and the printer,
// in the windows' kit, paint through it). Each call generates the report afresh (from its first
// row); a report printed, saved or drawn page by page is generated page by page, so that only one
// page's bands are held at a time. An empty report (its row source has no data) goes nowhere: the
// call answers TReportOutcome::Empty and the caller tells the user so, through the dialog service,
// with its own words.

#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPageLayout>
#include <QString>

#include "reports/ReportGenerator.h"

class QPagedPaintDevice;
class QPainter;

enum class TReportOutcome { Done, Empty, Failed };

// The printer's document name for a report of `title`, which the print
// dialog also proposes as the PDF file's name: the whole title (report and
// project), without the "/" a file name cannot hold, ending in ".pdf" (a
// name with another extension would be cut at its last dot, leaving only
// "Project <name>" for every report).
QString DocumentName(const QString& title);
// "Project " + the file name of `projectFile` + `suffix`: the title of a report of a project, so
// that its document name holds both the project's and the report's names.
QString ProjectReportTitle(const std::string& projectFile, const QString& suffix);
// "Project " + `projectFile`, the footer of every report of a project.
QString ProjectReportFooter(const std::string& projectFile);

// The device's page for `page`: the whole paper, as the bands carry their own
// margins.
QPageLayout ReportPageLayout(const TReportPageSetup& page);
// Paints every page of `document` on a paged device whose painter is active.
void PaintReportPages(const TReportDocument& document, QPainter& painter,
                      QPagedPaintDevice& device);
// Generates the report page by page and paints each page as it is complete,
// so that no more than one page's bands are held at a time. `begin` sets the
// device up (the page set-up and title are known before the first page) and
// begins `painter` on it; `alsoSee`, when given, is shown each page after it
// is painted.
TReportOutcome StreamReportPages(const TReport& report, QPainter& painter,
                                 QPagedPaintDevice& device, const std::function<bool()>& begin,
                                 const TPageSink& alsoSee = {});

// Replaces `fileName` by the report's pages as PDF once they are all written
// (a link in its place is replaced, never written through); otherwise the
// file stays as it was.
TReportOutcome SaveReportPdf(const TReport& report, const QString& fileName);
// The pages as images at `dotsPerInch`; none for an empty report.
std::vector<QImage> RenderReportPages(const TReport& report, double dotsPerInch);
// The same, one page at a time: `take` gets each page's image as soon as it
// is drawn, and nothing of it is kept. Answers the number of pages.
int ForEachReportPage(const TReport& report, double dotsPerInch,
                      const std::function<void(const QImage&)>& take);
