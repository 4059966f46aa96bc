#pragma once
// The bug tracker `TFrmDBBugs`: the bugs of the current project in a grid with
// pick lists, five detail pages (properties, report, steps to re-create,
// solution, attachments), the filter manager, a search and the bug report.
// The editing itself is TBugEditor's; this window shows its rows and passes
// the user's changes on. Post and Cancel are enabled while a row is in edit;
// a refused post shows the error and leaves the row in edit; Quit and Report
// stop when the pending row cannot be posted. A learned value joins the pick
// list of its own column. A click on the title of Status, Priority or
// Severity orders by "ProjectID;" and that field. The grid's columns
// (field, width, alignment) and the saved filter in force are kept in the
// settings subkey "Bugs". Attachments open in the desktop's default program,
// never by running the file.

#include <cstdint>
#include <functional>
#include <memory>

#include <QStringList>

#include "ui/kit/ToolWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TBugEditor;
class TBugGridModel;
class TFormTexts;
class TWK_Data;

struct TBugWindowHost {
    // The projects row's current project: its number (-1 for none) and name.
    std::function<std::int32_t()> CurrentProjectID;
    std::function<QString()> CurrentProjectName;
    // The captions of the units the project manager lists.
    std::function<QStringList()> UnitCaptions;
    // Shows the bug overview report of the rows the window shows.
    std::function<void()> ShowBugReport;
    // Opens a file in the desktop's default program.
    std::function<void(const QString&)> OpenDocument;
    // The saved filters' file ("bugfilt.txt" in the data folder).
    QString FilterFile;
};

class TFrmDBBugs : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmDBBugs(QWidget* owner, TWK_Data& data, TBugWindowHost host);
    ~TFrmDBBugs() override;

    TBugEditor& Editor() { return *editor_; }
    // The default filter follows the current project (unless a saved one is
    // in force); caption with the number of rows shown.
    void UpdateCaption();
    // Fills the pick lists and the people lists from the lookup table.
    void ReadLookups();
    // The pick list of grid column `field`.
    QStringList PickList(const QString& field) const;

    void BtnQuitClick();
    void BtnAddClick();
    void BtnRemoveClick();
    void BtnPostClk();
    void BitBtn2Click();
    void BugGridTitleClick(int column);
    void StoredFilterBtnClick();
    void BtnSearchClick();
    void ToolButton3Click();
    void BtnAttachFileClick();
    void BtnOpenAttachClick();
    void BtnRemoveAttachClick();

    QPushButton* BtnQuit;
    QPushButton* BtnAdd;
    QPushButton* BtnRemove;
    QPushButton* ToolButton8;
    QPushButton* ToolButton1;
    QPushButton* StoredFilterBtn;
    QPushButton* BtnSearch;
    QPushButton* ToolButton3;
    QPushButton* ToolButton2;
    QTableView* BugGrid;
    TBugGridModel* Model;
    QTabWidget* PageControl;
    QComboBox* CBArea;
    QLineEdit* EReportedIn;
    QLineEdit* EFixedIn;
    QComboBox* CBReportedBy;
    QComboBox* CBFixedBy;
    QComboBox* CBVerifiedBy;
    QDateEdit* DTReported;
    QDateEdit* DTFixed;
    QDateEdit* DTVerified;
    QPlainTextEdit* MReport;
    QPlainTextEdit* MSteps;
    QPlainTextEdit* MSolution;
    QListWidget* LVFiles;
    QList<QPushButton*> PostButtons;
    QList<QPushButton*> CancelButtons;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makePropertiesPage();
    QWidget* makeMemoPage(QPlainTextEdit*& memo, const char* name, const char* column);
    QWidget* makeAttachmentsPage();
    void addPostCancel(QWidget* page, class QBoxLayout* layout);
    void connectControls();
    // Shows the current row in the pages and the buttons' states.
    void showCurrentRow();
    void updatePostButtons();
    void updateTabImages();
    void fillAreaList();
    // Tries to post a pending edit; false (error shown) when refused.
    bool postPending();
    void learned(const std::vector<std::pair<std::string, std::string>>& values);
    void setField(const char* column, const QString& text);
    void applyTexts();
    void restoreLayout();
    void saveLayout() const;
    void loadRememberedFilter();

    TWK_Data& data_;
    TBugWindowHost host_;
    std::unique_ptr<TBugEditor> editor_;
    TFormTexts* texts_ = nullptr;
    bool showing_ = false;  // the controls are being filled, not edited
    bool layoutIncomplete_ = false;
};
