#pragma once
// `TFrmCover`: the coverage window. It lists the branches of the project that
// no run entered since "Reset Measurement" (TCoverage), narrowing with each
// import, with their unit and routine; a row opens its unit at the branch's
// entry probe in the source viewer. The export goes to "cover.txt" in a
// private folder of the user's by the careful write path.
//
// The main window and the project manager are reached through
// IRunResultsHost, the source through the source viewer (both not owned).

#include <optional>

#include "runs/Coverage.h"
#include "ui/kit/ToolWindow.h"
#include "ui/runs/ProfilePorts.h"

class QAction;
class QTableWidget;
class TFormTexts;
class TFrmSource;

class TFrmCover : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmCover(QWidget* owner, IRunResultsHost& host, TFrmSource& source);
    ~TFrmCover() override;

    void AddCoverageResults();
    void Clear();
    // Titles the window after the list it shows: the uncovered share, or why
    // the last import lists nothing.
    void SetCaption();
    // "Reset Measurement".
    void ToolButton2Click();
    // "Export to NotePad".
    void ToolButton1Click();
    // Opens the selected row's unit at its branch.
    void LVCoverClick();

    const TCoverage& Coverage() const { return coverage_; }
    // Where the export is written: "cover.txt" in the user's private data folder.
    static std::string ExportFile();

    QAction* ToolButton1;
    QAction* ToolButton2;
    QTableWidget* LVCover;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowRows();
    std::string NamesFile();

    IRunResultsHost& host_;
    TFrmSource& source_;
    TFormTexts* texts_;
    TCoverage coverage_;
    // What the last import found; none after a reset or a clear.
    std::optional<TCoverage::TOutcome> outcome_;
};
