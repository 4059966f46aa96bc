#pragma once
// The filter manager `TSelectSaveFilter`: the names of the saved bug filters
// and a name edit. Clicking a name copies it into the edit; the Delete key
// removes the selected name from the list (the bug window deletes the saved
// filters only when the dialog is left with Load). "Save As" is enabled while
// the name is not empty. The dialog only answers; the bug window acts.

#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class TFormTexts;

class TSelectSaveFilter : public QDialog {
    Q_OBJECT
  public:
    enum class TAnswer { Load, SaveAs, Define, Cancel };

    TSelectSaveFilter(QWidget* parent, const std::vector<std::string>& names);

    // Shows the dialog modally and answers how it was left.
    TAnswer Ask();
    TAnswer Answer() const { return answer_; }
    QString FilterName() const;
    // The name selected in the list, empty when none.
    QString SelectedName() const;
    // The names still in the list.
    QStringList Names() const;
    QString OverwriteQuestion(const QString& name) const;

    QListWidget* FiltersBox;
    QLineEdit* Edit1;
    QPushButton* DefineBtn;
    QPushButton* LoadBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QPushButton* SaveBtn;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void leave(TAnswer answer);

    TFormTexts* texts_;
    TAnswer answer_ = TAnswer::Cancel;
};
