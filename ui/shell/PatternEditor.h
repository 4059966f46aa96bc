#pragma once
// "Define Code Patterns" (`TFrmDefinePatterns`): edits a copy of the
// code-pattern rules, tries the edited rule on sample code ("&Apply"), builds
// a rule from the sample's tokens ("Create"), and exports and imports rule
// files. The rules given in change only through OK (RunPatternEditor).
//
// Trials run the dialog's own engine (PasPPrint1) through TrialParse.h, so
// they leave no file and learn no spelling. A trial makes the edited rule, in
// the form it will be stored in, the only enabled rule and gives EnabledRules
// its contents back afterwards, also when the parse throws. Result lines come
// without the temporary file's name and name the lines of the sample as the
// editor shows it. "Create" keeps every token of the sample, operators
// included, in the sample's spelling.

#include <string>
#include <vector>

#include <QDialog>

#include "engine/EngineHost.h"
#include "engine/PasPPrint.h"
#include "shell/core/PatternRuleList.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QsciScintilla;
class TFormTexts;

class TFrmDefinePatterns : public QDialog {
    Q_OBJECT
  public:
    TFrmDefinePatterns(QWidget* parent, const std::vector<std::string>& rules);

    // The edited rules, in list order.
    const std::vector<std::string>& Rules() const { return List.Rules(); }

    // Shows rule `row` in the memo.
    void ShowRule(int row);
    // Stores the memo into the list (see TPatternRuleList::StoreMemo).
    void StoreMemo();
    void New();
    void Remove();
    void Apply();
    void Create();
    void Export();
    void Import();

    QListWidget* LBRules;
    QPlainTextEdit* MemoRule;
    QPushButton *BtnNew, *BtnRemove, *BtnCreate, *BtnApply, *BtnExport, *BtnImport;
    QLineEdit* EditFile;
    QTabWidget* Pages;
    QsciScintilla* SampleCode;
    QListWidget* LBResults;
    QListWidget* LBErrors;
    QPushButton *BtnOk, *BtnCancel, *BtnHelp;
    TPasPPrint PasPPrint1;

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The dialog's error list as the trial engine's warning list.
    class TErrorLines : public IWarningList {
      public:
        explicit TErrorLines(QListWidget*& list) : List(list) {}
        void addLine(const std::string& text, int line) override;
        void showList() override {}
        void setEnabled(bool) override {}

      private:
        QListWidget*& List;
    };

    std::vector<std::string> MemoLines() const;
    void ShowList(int selected);
    void UpdateButtons();
    // Parses the sample program; true when the parse succeeded.
    bool ParseSample();

    TPatternRuleList List;
    int Selected = -1;
    TErrorLines ErrorLines{LBErrors};
    TFormTexts* Texts;
};

// Runs the editor modally on `rules`; on OK they become its list.
bool RunPatternEditor(QWidget* parent, std::vector<std::string>& rules);
