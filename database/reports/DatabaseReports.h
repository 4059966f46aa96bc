#pragma once
// The database's printed reports as descriptions for the report module: the
// bug overview and bug details (Letter), the projects overview and project
// details (A4) and the table-usage overview (Letter), all portrait. Each has a
// title band (large navy bold italic), column headers, one detail band per
// row and a footer with "Project " + the project file and the page number.
// Every generation starts again at the first row; a report without rows is
// empty and not printed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/Record.h"
#include "reports/Report.h"

enum class TReportLanguage { English, German };

// One row of the table-usage list: table, file, line as the list shows them.
struct TTableUsageRow {
    QString Table;
    QString File;
    QString Line;
};

// The bugs in the order given (the bug window's rows): reported date, status,
// description and, for the details, the report memo under each.
TReport BugReport(const std::vector<TRecord>& bugs, const std::string& projectFile, bool details,
                  TReportLanguage language = TReportLanguage::English);
// The unit rows given (the statistics' contained units).
TReport ProjectsOverviewReport(const std::vector<TRecord>& units, const std::string& projectFile,
                               TReportLanguage language = TReportLanguage::English);
TReport TableUsageReport(const std::vector<TTableUsageRow>& rows, const std::string& projectFile,
                         TReportLanguage language = TReportLanguage::English);

// A unit of the project manager's list for the project details.
struct TDetailsUnit {
    QString Caption;
    std::string File;
};
// Per unit a bold unit row, then one row per routine summary line of its
// generated header block ("name comment% complexity"). `missingHeader` is
// called at most once per generation, for the first unit without such lines.
TReport ProjectDetailsReport(const std::vector<TDetailsUnit>& units, const std::string& projectFile,
                             std::function<void()> missingHeader,
                             TReportLanguage language = TReportLanguage::English);

// The routine summary lines of the first generated header block ("{wk--")
// found in the first 101 lines of `path`: the lines after its dashed
// separator, trimmed, without the closing "--wk}" line. nullopt when the file
// cannot be opened.
std::optional<std::vector<std::string>> RoutineSummaryLines(const std::string& path);
