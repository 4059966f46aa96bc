#pragma once
// The chart report: every chart of the board with its name and description,
// cut across pages at horizontal rules (ChartPagination.h), under the title
// "Functions in " and the source file's name, with "File " and the full name
// and the page number in each page's footer.
//
// Display saves the prepared report as a PDF under the source's name with the
// extension ".qrp", written whole (a temporary file, then a rename), and then
// shows it in the print preview. A ".qrp" that cannot be written is named in
// an error box; the preview opens all the same.

#include <functional>
#include <string>

#include <QFont>

#include "reports/Report.h"

class QWidget;
class TChartBoard;
class IBranchInfo;

TReport NassiReport(TChartBoard& board, const QFont& font, const IBranchInfo& branches,
                    const std::string& sourceFile);

// The ".qrp" name of a source file.
std::string PreparedReportFile(const std::string& sourceFile);

// Saves the ".qrp" and previews the report; a ".qrp" that cannot be written
// goes to `cannotWrite` with its name.
void DisplayNassiReport(TChartBoard& board, const QFont& font, const IBranchInfo& branches,
                        const std::string& sourceFile, QWidget* parent,
                        const std::function<void(const QString&)>& cannotWrite);

// How the report is previewed: the print preview unless a test replaces it
// (an empty function goes back to it).
using TReportPreviewer = std::function<void(const TReport&, QWidget*)>;
void SetReportPreviewer(TReportPreviewer previewer);
