#pragma once
// The result-file chooser `TFrmProfiles`: lists the numbered result files of a
// folder (ReadProfileList) with their creation time and the program that wrote
// them, preselects the current project's files and lets the user pick the
// files to import. A file of another program can never be selected (neither
// by click, key nor All). The profile window makes one per import: ReadFromDir,
// exec(), then SelectedFiles() after OK. The column layout and sort are kept
// under "ProfileList".

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TListLayout;

class TFrmProfiles : public QDialog {
    Q_OBJECT
  public:
    // `projectFile`: the project manager's project file.
    TFrmProfiles(QWidget* parent, const QString& projectFile);
    ~TFrmProfiles() override;

    // Lists `folder`'s result files and selects the project's (as All does).
    void ReadFromDir(const QString& folder);
    // The full name of the file in list row `row` (in the list's current order).
    QString qvFileName(int row) const;
    // The full names of the selected rows, in list order.
    QStringList SelectedFiles() const;

    void BtnAllClick();
    void BtnNoneClick();

    QLineEdit* EdProject;
    QLineEdit* EdDir;
    QTableWidget* LVfiles;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnHelp;
    QPushButton* BtnAll;
    QPushButton* BtnNone;

  private:
    // A row written by the project's program (image 0).
    bool IsOwnRow(int row) const;
    void ApplyTexts();

    QString ProjectFile;
    TListLayout* Layout = nullptr;
};
