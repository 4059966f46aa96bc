#pragma once
// A report on a printer and in the print preview, over the report module's
// page painting.

#include "reports/ReportOutput.h"

class QPrinter;
class QWidget;

// Paints `document` on `printer`, which the caller has set up (page size and
// orientation are taken from the document).
TReportOutcome PrintDocument(const TReportDocument& document, QPrinter& printer);

// The print preview, modal, from which the user may print. The preview
// generates the report anew each time it repaints or prints, and shows a
// text's tool tip (TReportText::ToolTip) while the pointer rests on it.
TReportOutcome PreviewReport(const TReport& report, QWidget* parent);
