#pragma once
// What the main window asks of the table-usage list window; the window
// answers it itself, tests answer it with a fake.

#include <string>
#include <vector>

// The table-usage list window (TFrmTableUsage).
class ITableUsageWindow {
  public:
    virtual ~ITableUsageWindow() = default;
    // Shows the lines of the engine's last table-usage scan.
    virtual void ShowLines(const std::vector<std::string>& lines) = 0;
    virtual void HideLines() = 0;
    // Reports > Table Usage: the report of the rows the window lists.
    virtual void ShowReport() = 0;
};
