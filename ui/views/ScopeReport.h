#pragma once
// The "Scope Errors" report: the scope-check result lines, one per detail
// band, under the title "Project <file> - Scope Check", with the project's
// path and the page number in the footer.
//
// Contract: the report holds its own copy of the lines, so a later scope
// check or Close All does not change a preview on screen; every generation
// starts at the first line.

#include <string>
#include <vector>

#include "reports/Report.h"

class QWidget;

TReport MakeScopeReport(const std::string& projectFile, std::vector<std::string> lines);

// Shows the report in the print preview (nothing for no lines: the caller
// is told through the result).
bool ShowScopeReport(const std::string& projectFile, const std::vector<std::string>& lines,
                     QWidget* parent);
