#pragma once
// The uses diagram printed as the "Unit Overview" report: one band per row
// with the unit's box (italic for an implementation unit; in the preview the
// file a uses entry names is the box's tool tip), the vertical
// lines of the tree, the connector from the left, the row's number above
// its connector, and for a row that only points elsewhere an arrow to a
// circle with the number of the row where the unit is expanded.
//
// Contract: the report keeps its own copy of the rows; every generation (the
// preview, each print, a later re-show) starts at the first row.

#include <string>

#include "reports/Report.h"
#include "views/UsesDiagram.h"

class QWidget;

// The band of every row, from the rows and their layout in band units.
TReport MakeUsesDiagramReport(const std::vector<TUsesRow>& rows, const std::string& projectFile);

// Reports > Units: builds the rows of `projectFile` (again only when the
// file or the flag changed) with the "ExcludeUnits" setting and shows the
// report in the print preview. Nothing for an empty file name.
void ScanProject(const std::string& projectFile, bool withImplementation, QWidget* parent);
// The report of the last scan, for the wizard's report step to show again.
TReport LastUsesDiagramReport();
