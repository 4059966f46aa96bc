#pragma once
// The table-usage list window `TFrmDBAnalysis`: the entries of the engine's
// last table-usage scan as rows of table, file and line (sortable; "Line"
// sorts by number). "&Source" (and a double click) opens the row's file at
// its line in the source viewer, a form file in a converted copy of its own;
// "&Export" writes the rows in their present order, tab-separated, into a
// temporary text file and opens it in the desktop's default program;
// "&Report" shows the table-usage report of the rows in their present order.
// An empty list has no selection and gives no report.

#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "ui/database/TableUsageView.h"
#include "ui/kit/ToolWindow.h"

class IRoutineSourceTarget;
class QPushButton;
class QTableWidget;
struct TTableUsageRow;

struct TTableUsageHost {
    // The source viewer; nullptr while none is attached.
    std::function<IRoutineSourceTarget*()> Source;
    std::function<void(const QString&)> OpenDocument;
    // Shows the report of these rows.
    std::function<void(const std::vector<TTableUsageRow>&)> ShowReport;
};

class TFrmDBAnalysis : public TFrmChildWin, public ITableUsageWindow {
    Q_OBJECT
  public:
    TFrmDBAnalysis(QWidget* owner, TTableUsageHost host);

    void ShowLines(const std::vector<std::string>& lines) override;
    void HideLines() override;
    void ShowReport() override { BitBtn2Click(); }

    // The rows in their present order.
    std::vector<TTableUsageRow> Rows() const;
    void BtnSrcClick();
    void BitBtn2Click();
    void BtnExportClick();

    QPushButton* BtnSrc;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BtnExport;
    QTableWidget* LVTables;

  private:
    TTableUsageHost host_;
    QTemporaryDir temp_;
    std::vector<std::string> entries_;
};
