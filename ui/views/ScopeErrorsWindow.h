#pragma once
// "Scope Check Results": the scope-check result lines in a list drawn with
// quoted parts in a fixed green font and code-pattern text in blue; "&Source"
// (or a double click) opens the file that the selected finding names at its
// line, "&Report" runs the scope report command, "&Quit" closes.
//
// Contract: the list is a copy of the lines given to showLines; the source is
// reached through SourcePort() and the report through the command attached
// with SetScopeReportCommand (the main window's Reports > Scope Check).

#include <functional>
#include <string>
#include <vector>

#include "ui/kit/ToolWindow.h"

class QListWidget;
class QPushButton;

class TFrmScopeErrors : public TFrmChildWin {
    Q_OBJECT
  public:
    explicit TFrmScopeErrors(QWidget* owner);

    // Takes a copy of `lines`, selects the first and shows the window.
    void showLines(const std::vector<std::string>& lines);
    void BtnSrcClick();
    void BitBtn2Click();
    void BitBtn3Click();

    QListWidget* LBScopeErrors;
    QPushButton* BtnSrc;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

  private:
    std::vector<std::string> Lines;
};

TFrmScopeErrors* FrmScopeErrors();
// Closes the window when it exists.
void FrmScopeErrors_Close();
void SetScopeReportCommand(std::function<void()> command);
