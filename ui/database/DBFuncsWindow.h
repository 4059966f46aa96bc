#pragma once
// The routine-metrics window `TFrmDBFuncs` ("Function overview"): the routine
// rows of the current project in a sortable list (unit, routine, last change,
// checksum, programmer, complexity, lines, nesting, comment share).
//   Open (or a double click)  shows the routine's unit at the routine's line:
//       the unit is looked for in the folder of the current project's file,
//       the line is found by FindRoutineLine; a unit that is not there is
//       reported with the path tried as the caption;
//   Search  finds the next routine whose name begins with a text;
//   Quit    closes (hides) the window.
// The jump goes to the attached IRoutineSourceTarget (the source viewer);
// while none is attached, Open is disabled and a double click does nothing.
// The list's column layout is kept in the settings subkey "DBFuncsGrid".
// Made on first use with the application's main form as owner.

#include <cstdint>
#include <functional>

#include "ui/kit/ToolWindow.h"

class QPushButton;
class QTableView;
class TFormTexts;
class TFunctionsModel;
class TListLayout;
class TWK_Data;

// Where the jump shows a routine.
class IRoutineSourceTarget {
  public:
    virtual ~IRoutineSourceTarget() = default;
    // Shows `path` with the 1-based `line` in view.
    virtual void ShowFileAt(const QString& path, int line) = 0;
};

class TFrmDBFuncs : public TFrmChildWin {
    Q_OBJECT
  public:
    // `currentProject` answers the current project's number, -1 for none.
    TFrmDBFuncs(QWidget* owner, TWK_Data& data, std::function<std::int32_t()> currentProject);
    ~TFrmDBFuncs() override;

    // Attaches the jump's target (not owned); nullptr detaches it.
    void SetSourceTarget(IRoutineSourceTarget* target);
    // Re-reads the current project's routines.
    void Reload();

    void DBSrchGrid1DblClick();
    void BtnSearchClick();

    QPushButton* BtnOpen;
    QPushButton* BtnSearch;
    QPushButton* BtnQuit;
    QTableView* DBSrchGrid1;
    TFunctionsModel* Model;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The folder of the current project's file, empty when there is none.
    QString projectFolder() const;

    TWK_Data& data_;
    std::function<std::int32_t()> currentProject_;
    IRoutineSourceTarget* target_ = nullptr;
    TFormTexts* texts_;
    TListLayout* layout_;
};
