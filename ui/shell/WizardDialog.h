#pragma once
// The assistant `TFrmWizard`: a modal dialog that shows the page TWizard is
// on (heading, explanation, and the page's list or buttons) and hands every
// click to TWizard, which does the work through its IWizardHost. The caller
// makes it per use, runs exec() and frees it.

#include <QDialog>

#include "shell/core/Wizard.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TFormTexts;

class TFrmWizard : public QDialog {
    Q_OBJECT
  public:
    TFrmWizard(QWidget* parent, IWizardHost& host);

    void NextBtnClick();
    void BackBtnClick();
    // "&Search...": a chosen project file goes first into the list.
    void SearchBtnClick();

    TWizard Wizard;
    QLabel* Heading;
    QLabel* Memo;
    QStackedWidget* Pages;
    QTreeWidget* LVProjects;
    QListWidget* LBFunctions;
    QListWidget* LBUnits;
    QPushButton* BackBtn;
    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* SearchBtn;
    QPushButton* BtnFormat;
    QPushButton* BtnDoc;
    QPushButton* BtnScanOptions;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* projectPage();
    QWidget* buttonPage(std::initializer_list<QPushButton*> buttons);
    void fillProjects();
    // Shows what the wizard's state says; closes the dialog on Closed.
    void showState();
    void applyTexts();

    IWizardHost& host_;
    TFormTexts* texts_;
};
