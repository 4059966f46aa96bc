#pragma once
// The two windows around the identifier dictionary (IdentifierTree): the tool
// window "List of known identifiers" (`TFrmEditSymbols`), which lists the
// spellings of the keys that begin with a typed text, deletes entries and
// re-cases a word inside every stored spelling, and the modal "Identifier Scan
// Results" (`TFrmLearnCases`), which shows code spellings that differ from the
// dictionary and takes the code's spelling into it. Both change the
// dictionary in place; it reaches "Symbols.txt" at exit.

#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "ui/kit/ToolWindow.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TFormTexts;
class TTernaryTree;

class TFrmEditSymbols : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmEditSymbols(QWidget* owner, TTernaryTree& dictionary);

    // Refills the list with the keys that begin with the prefix's text.
    void Refill();
    void DeleteSelected();
    void Replace();

    QLineEdit* EditPrefix;
    QListWidget* LBIdents;
    QLineEdit* EditReplace;
    QLineEdit* EditSearch;
    QPushButton *BtnDelete, *BtnReplace;

  private:
    TTernaryTree& Dictionary;
};

// The identifier window, made on first use for the process's dictionary.
TFrmEditSymbols* FrmEditSymbols();

class TFrmLearnCases : public QDialog {
    Q_OBJECT
  public:
    // `spellings`: pairs (spelling in the code, spelling in the dictionary).
    TFrmLearnCases(QWidget* parent, TTernaryTree& dictionary,
                   const std::vector<std::pair<std::string, std::string>>& spellings);

    // The selected row's code spelling goes into the dictionary; the row goes.
    void CopySelected();
    // Removes the selected row; the window closes when it was the only one.
    void DeleteSelected();

    QTableWidget* Grid;
    QPushButton *BtnCopy, *BtnDelete, *BtnQuit, *BtnHelp;

  private:
    TTernaryTree& Dictionary;
    TFormTexts* Texts;
};

// Shows the scan results modally, or "@no_ids" when there are none.
void RunLearnCases(QWidget* parent,
                   const std::vector<std::pair<std::string, std::string>>& spellings);
