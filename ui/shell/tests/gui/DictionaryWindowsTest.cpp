// The identifier window, the identifier scan results and the excluded-units
// dialog on Qt's offscreen platform, each over a dictionary or list of its own.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "engine/Utilities.h"
#include "engine/analyses/TernaryTree.h"
#include "shell/core/ExcludedUnits.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/DictionaryWindows.h"
#include "ui/shell/ExcludedUnitsDialog.h"

namespace {

// Returns the item texts in list order.
QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines.append(list.item(i)->text());
    return lines;
}

// Keys are lower-case and values keep the spelling, so tests look words up by their lower-case
// form.
void Store(TTernaryTree& tree, const std::string& spelling) {
    tree.insert(LowerCase(spelling), spelling);
}

TTernaryTree SampleDictionary() {
    TTernaryTree tree;
    for (const char* spelling : {"alpha", "ALPHAbet", "Beta", "begin", "BeginPaint", "ITEMCOUNT"})
        Store(tree, spelling);
    return tree;
}

// The prefix "BE" matches regardless of case, and an empty prefix lists nothing. Replacing under
// "item" turns "ITEMCOUNT" into "ITEMCount", and the search field shows the lower-cased
// replacement. Under "b", rows 0 and 2 are begin and Beta, so Delete leaves BeginPaint.
TEST(EditSymbols, ListsDeletesAndReplaces) {
    TTernaryTree tree = SampleDictionary();
    TFrmEditSymbols window(nullptr, tree);
    window.EditPrefix->setText("BE");
    EXPECT_EQ(Lines(*window.LBIdents), QStringList({"begin", "BeginPaint", "Beta"}));
    window.EditPrefix->clear();
    EXPECT_EQ(window.LBIdents->count(), 0);

    window.EditPrefix->setText("item");
    window.EditReplace->setText("Count");
    EXPECT_EQ(window.EditSearch->text(), "count");
    window.BtnReplace->click();
    EXPECT_EQ(Lines(*window.LBIdents), QStringList({"ITEMCount"}));
    EXPECT_EQ(tree.find("itemcount"), "ITEMCount");

    window.EditPrefix->setText("b");
    window.LBIdents->item(0)->setSelected(true);
    window.LBIdents->item(2)->setSelected(true);
    window.BtnDelete->click();
    EXPECT_EQ(Lines(*window.LBIdents), QStringList({"BeginPaint"}));
    EXPECT_FALSE(tree.find("begin"));
    EXPECT_FALSE(tree.find("beta"));
    EXPECT_TRUE(tree.find("beginpaint"));
    EXPECT_TRUE(tree.find("alpha"));
}

// Each row pairs the spelling in the code with the stored one. Copy stores the code spelling and
// drops the row, Delete drops a row without changing the tree, and the window closes once no row
// is left.
TEST(LearnCases, CopyTakesTheCodeSpellingAndTheLastRowCloses) {
    TTernaryTree tree;
    Store(tree, "myvar");
    Store(tree, "COUNT");
    TFrmLearnCases window(nullptr, tree, {{"MyVar", "myvar"}, {"Count", "COUNT"}});
    window.show();
    EXPECT_EQ(window.Grid->horizontalHeaderItem(0)->text(), "Code");
    EXPECT_EQ(window.Grid->horizontalHeaderItem(1)->text(), "Dictionary");
    window.Grid->selectRow(0);
    window.BtnCopy->click();
    EXPECT_EQ(tree.find("myvar"), "MyVar");
    ASSERT_EQ(window.Grid->rowCount(), 1);
    EXPECT_EQ(window.Grid->item(0, 0)->text(), "Count");
    EXPECT_TRUE(window.isVisible());
    window.BtnDelete->click();
    EXPECT_EQ(tree.find("count"), "COUNT") << "Delete takes nothing";
    EXPECT_FALSE(window.isVisible()) << "deleting the only row closes the window";
}

// With no spellings, one information message is shown.
TEST(LearnCases, NoSpellingsSaysSo) {
    TScriptedDialogs dialogs;
    RunLearnCases(nullptr, {});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Information);
}

// The units in the text are listed sorted. A chosen file becomes its lower-case name without
// folder or extension, and it is selected. The same unit from another folder is not added again,
// and a name with a space is refused with an error. Units() gives the names space-separated inside
// single spaces. Reset refills the list with 120 entries.
TEST(ExcludeUnits, AddsRemovesAndGivesBackTheText) {
    TScriptedDialogs dialogs;
    TFrmExcludeUnits dialog(nullptr, " zeta alpha ");
    EXPECT_EQ(Lines(*dialog.LBUnits), QStringList({"alpha", "zeta"}));
    dialogs.answerFile("/src/MyUnit.PAS");
    dialog.BtnAdd->click();
    EXPECT_EQ(Lines(*dialog.LBUnits), QStringList({"alpha", "myunit", "zeta"}));
    ASSERT_EQ(dialog.LBUnits->selectedItems().size(), 1);
    EXPECT_EQ(dialog.LBUnits->selectedItems()[0]->text(), "myunit");
    dialog.AddFiles({"/other/myunit.pas"});
    EXPECT_EQ(dialog.LBUnits->count(), 3) << "added once";
    EXPECT_EQ(dialog.Units(), " alpha myunit zeta ");

    dialog.AddFiles({"/src/my unit.pas"});
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, TScriptedDialogs::TKind::Error);
    EXPECT_EQ(dialog.LBUnits->count(), 3);

    dialog.LBUnits->selectAll();
    dialog.BtnRemove->click();
    EXPECT_EQ(dialog.Units(), " ");
    dialog.BtnReset->click();
    EXPECT_EQ(dialog.LBUnits->count(), 120);
}

// The dialog is modal, so a zero-delay timer removes every unit and then presses OK or Cancel. OK
// writes " " back to the text, while Cancel leaves it and returns false.
TEST(ExcludeUnits, OkGivesTheListCancelNothing) {
    for (const bool ok : {false, true}) {
        std::string units = " alpha beta ";
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<TFrmExcludeUnits*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->LBUnits->selectAll();
            dialog->BtnRemove->click();
            (ok ? dialog->BtnOK : dialog->BtnCancel)->click();
        });
        EXPECT_EQ(RunExcludeUnits(nullptr, units), ok);
        EXPECT_EQ(units, ok ? " " : " alpha beta ");
    }
}

}  // namespace
