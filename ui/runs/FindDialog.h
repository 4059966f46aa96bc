#pragma once
// The source viewer's find dialog: a text, "Match case" and "Find Next". It
// stays open beside the editor; each Find Next hands the text to the viewer's
// search (from the caret), and a search that finds nothing closes it.

#include <functional>

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TFindDialog : public QDialog {
    Q_OBJECT
  public:
    // `search` gets the text and whether to match case; it answers whether it
    // found the text.
    TFindDialog(QWidget* owner, std::function<bool(const QString& text, bool matchCase)> search);

    // Opens the dialog with `text` (when not empty) ready to search.
    void Open(const QString& text);
    void FindNext();

    QLineEdit* FindText;
    QCheckBox* MatchCase;

  private:
    std::function<bool(const QString&, bool)> search_;
};
