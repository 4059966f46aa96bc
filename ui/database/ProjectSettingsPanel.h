#pragma once
// The settings panel of the projects window: the columns of one project row
// in edits (name, project file, columns, indent size, conditional symbols, the
// two string data modules), check boxes (the Boolean settings), the copyright
// memo and the two lists `LBFormat` (layout style) and `LBCase` (keyword case),
// whose entry index is the row's FormatStyle and PasWordStyle.
//
// It shows a row and reports what the user changes, column by column; it
// never posts itself. ShowRow() reports nothing back. An edit or the memo
// reports when the user leaves it changed (or presses Enter in an edit); a
// check box or a list reports at once. A value the lists do not offer shows
// no entry selected. The texts of the labels and check boxes come from the
// window's word list (their object names); the lists' entries and the edits'
// hints are set by the window through SetTexts().

#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "database/Record.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TProjectSettingsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TProjectSettingsPanel(QWidget* parent);

    // Shows the values of `row`; nullptr empties and disables the panel.
    void ShowRow(const TRecord* row);
    // The lists' entries and the hints of the edits named by column, in the
    // current language; the lists keep their choice.
    void SetTexts(const QStringList& formats, const QStringList& cases,
                  const std::vector<std::pair<std::string, QString>>& hints);

    // The edit or check box of `column`; nullptr when the panel has none.
    QLineEdit* edit(const std::string& column) const;
    QCheckBox* checkBox(const std::string& column) const;

    QComboBox* LBFormat;
    QComboBox* LBCase;
    QPlainTextEdit* DBMemo1;  // CopyrightText

  signals:
    // The user changed the text of `column` (an edit or the memo).
    void textEdited(const QString& column, const QString& text);
    // The user set `column` to `value` (a check box, a list).
    void valueChosen(const QString& column, qint64 value);
    // A double click on the project file's edit.
    void projectFileDoubleClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void showIndex(QComboBox* list, const TRecord& row, const char* column);
};
