#pragma once
// "Exclude Units from Processing" (`TFrmExcludeUnits`): edits the list of unit
// names that the workbench never processes. The list is sorted; "&Add Units"
// takes the unit names of chosen files (a name that is no Pascal identifier is
// refused with a message), "&Remove Units" drops the selected names, "Reset to
// &VCL" brings back the built-in list. The text given in changes only on OK.

#include <string>

#include <QDialog>

class QListWidget;
class QPushButton;
class TFormTexts;

class TFrmExcludeUnits : public QDialog {
    Q_OBJECT
  public:
    TFrmExcludeUnits(QWidget* parent, const std::string& units);

    // The listed names as an "ExcludeUnits" text.
    std::string Units() const;
    // Adds the unit names of `files` (clearing the selection first) and
    // selects them.
    void AddFiles(const QStringList& files);
    void RemoveSelected();
    void ResetToDefault();

    QListWidget* LBUnits;
    QPushButton *BtnAdd, *BtnRemove, *BtnReset, *BtnOK, *BtnCancel, *BtnHelp;

  private:
    void Fill(const std::string& units);
    TFormTexts* Texts;
};

// Runs the dialog modally on `units`; true (and `units` changed) on OK.
bool RunExcludeUnits(QWidget* parent, std::string& units);
