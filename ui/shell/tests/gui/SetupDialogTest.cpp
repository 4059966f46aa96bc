// The options dialog on Qt's offscreen platform: what it shows of the options
// it is given, what it gives back, the sample formatted by its own engine, and
// the pages' buttons.

#include <algorithm>
#include <filesystem>
#include <functional>

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "engine/TempFactory.h"
#include "engine/analyses/IdentifierDictionary.h"
#include "engine/scanner/CompilerSymbols.h"
#include "shell/core/Language.h"
#include "shell/core/OutputFolders.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/SetupOptionTree.h"

namespace {

// The engine options that the dialog shows, each set away from its default,
// and the shell values of a user who changed everything.
TOptionsTransfer NonDefaultValues(int limitComments) {
    // Only LimitComments comes from the caller, so the round-trip test can run the same values
    // with -1, 0 and 25.
    TOptionsTransfer values;
    TEngineOptions& o = values.Engine;
    o.ArrangeDecls = false;
    o.Columns = 97;
    o.OverwritePAS = true;
    o.GenerateStringConstants = true;
    o.ScanConstStrings = true;
    o.IFDef_in_Column1 = false;
    o.NLAfterEachUnit = true;
    o.NLAfterEachCodeBlock = true;
    o.SpaceAroundComparison = true;
    o.SpaceBeforeArgumentBracket = true;
    o.CaseForOperators = true;
    // Every slot is cleared first, so only the four set below count: LOC, empty line, function
    // name, empty line, which is the order CommentFieldsMoveAndReadBackPadded starts from.
    o.FunctionCommentOrder.fill(fco_Nothing);
    o.FunctionCommentOrder[0] = fco_LOC;
    o.FunctionCommentOrder[1] = fco_NewLine;
    o.FunctionCommentOrder[2] = fco_Function_Name;
    o.FunctionCommentOrder[3] = fco_NewLine;
    o.ScanSkipEmpty = true;
    o.Pascal_word_style = rw_upper;
    o.IndentSize = 5;
    o.EmptyStatements = false;
    o.RenameIds = false;
    o.InstrumentType = 1;
    o.Format_Style = fs_max;  // 4
    o.BeginEnd_Style = be_add;
    o.Label_Unindent = false;
    o.Keep_EmptyLines = 4;
    o.Header = false;
    o.FHeader = false;
    o.FuncInfo = false;
    o.Copyright = false;
    o.CopyrightText = "(c) someone\r\nline two";
    o.CommentLeft = false;
    o.CommentBeginEnd = true;
    o.IndentWith = true;
    o.ProcessNestedProcs = true;
    o.LimitComments = limitComments;
    values.ZipDFM = false;
    values.IgnoreVCLSource = false;
    values.TakeProjects = true;
    values.ShowComp = true;
    values.ScanImpl = false;
    values.ProfilerRes = 3;
    values.CompilerPath = "/opt/fpc/bin/fpc";
    values.LibPath = "/opt/fpc/units;/home/me/units";
    values.CompilerSyms = "DEBUG;TRACE";
    // The list ends with a semicolon, matching the form Read gives back in the preset test
    // ("DELPHI32;DFS_WIN32;VER130;WIN32;").
    values.PredefSyms = "CPU386;VER130;WIN32;";
    values.UserNameShort = "dev";
    values.UserNameLong = "A Developer";
    values.PrivateStringsModule = "/p/private.dfm";
    values.SharedStringsModule = "/p/shared.dfm";
    return values;
}

// Builds a history key or value, for example Numbered("Defines_", 3) gives "Defines_3".
std::string Numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

// Builds each dialog on fixture-owned settings, a settings store in memory and ports, so a test
// can prepare any of them before MakeDialog.
class SetupDialogTest : public ::testing::Test {
  protected:
    // The compiler switches and the output folders are globals, so they are reset before each test
    // to keep tests independent of one another.
    void SetUp() override {
        for (TCompilerOption& option : CompilerOptions)
            option.Value = false;
        ExeDir.clear();
        DcuDir.clear();
        // The lambda captures this and reads Detected at call time, so a test changes the
        // detection result simply by assigning Detected, or by resetting it to report that no
        // compiler was found.
        Ports.DetectCompiler = [this](const std::string&) { return Detected; };
    }
    // The switch flags are cleared again so that values a test set do not reach later tests
    // through the global table.
    void TearDown() override {
        for (TCompilerOption& option : CompilerOptions)
            option.Value = false;
    }
    // Each call builds a new dialog from the current Ports, so port functions must be set before
    // this call to take effect (see 746).
    std::unique_ptr<TFSetup> MakeDialog() {
        return std::make_unique<TFSetup>(nullptr, Settings, Key, Ports);
    }

    TShellSettings Settings;
    TMemorySettingsStore Key;
    TSetupPorts Ports;
    std::optional<TFpcInstallation> Detected;
    // Records the boxes the dialog shows; ABadWidthIsRefusedButCancelStillCloses reads them
    // through shown().
    TScriptedDialogs Dialogs;
};

// The compiler switch U reads in the dialog's language: "Pentium-safe FDIV" in English.
TEST_F(SetupDialogTest, TheCompilerSwitchUSpeaksTheLanguage) {
    // Each language index is paired with the caption expected when a dialog is built while that
    // language is active.
    const std::pair<int, QString> captions[] = {{0, "Pentium-safe FDIV"},
                                                {1, "Pentium-sicheres FDIV"}};
    for (const auto& [language, caption] : captions) {
        LanguageSwitch().setLanguage(language);
        const auto dialog = MakeDialog();
        const auto* box = dialog->findChild<QCheckBox*>("CBSwitchU");
        ASSERT_NE(box, nullptr);
        // The mnemonic ampersand is removed before comparing, so "&Pentium-safe FDIV" would also
        // match.
        EXPECT_EQ(box->text().remove(u'&'), caption);
    }
    // Language 0 is restored so later tests build English dialogs.
    LanguageSwitch().setLanguage(0);
}

TEST_F(SetupDialogTest, OkUntouchedGivesBackEveryValue) {
    // The switches, anomalies, enabled rules and output folders are set before the loop; Read must
    // write each back exactly as it was, which 431 to 434 check.
    SetCompilerOptionFlags("OAhQ");
    Settings.Anomalies = TAnomalies("0101010");
    Settings.EnabledRules = {Settings.AllRules[1], Settings.AllRules[6]};
    ExeDir = "/out/bin/";
    DcuDir = "/out/dcu/";
    // Each limit gets a dialog of its own, and SCOPED_TRACE names the limit in any failure.
    for (const int limit : {-1, 0, 25}) {
        SCOPED_TRACE(limit);
        const TOptionsTransfer given = NonDefaultValues(limit);
        const TShellSettings settingsBefore = Settings;
        const std::string switchesBefore = GetOnOptionLetters();
        auto dialog = MakeDialog();
        dialog->Fill(given);
        // Every value must come back from a control: reading starts from the defaults.
        TOptionsTransfer read;
        dialog->Read(read);
        // The whole engine record is compared at once with its equality operator, while the shell
        // fields are checked one by one so that a failure names the field.
        EXPECT_TRUE(read.Engine == given.Engine);
        EXPECT_EQ(read.ZipDFM, given.ZipDFM);
        EXPECT_EQ(read.IgnoreVCLSource, given.IgnoreVCLSource);
        EXPECT_EQ(read.TakeProjects, given.TakeProjects);
        EXPECT_EQ(read.ShowComp, given.ShowComp);
        EXPECT_EQ(read.ScanImpl, given.ScanImpl);
        EXPECT_EQ(read.ProfilerRes, given.ProfilerRes);
        EXPECT_EQ(read.CompilerPath, given.CompilerPath);
        EXPECT_EQ(read.LibPath, given.LibPath);
        EXPECT_EQ(read.CompilerSyms, given.CompilerSyms);
        EXPECT_EQ(read.PredefSyms, given.PredefSyms);
        EXPECT_EQ(read.UserNameShort, given.UserNameShort);
        EXPECT_EQ(read.UserNameLong, given.UserNameLong);
        EXPECT_EQ(read.PrivateStringsModule, given.PrivateStringsModule);
        EXPECT_EQ(read.SharedStringsModule, given.SharedStringsModule);
        EXPECT_EQ(GetOnOptionLetters(), switchesBefore);
        EXPECT_TRUE(Settings == settingsBefore);
        EXPECT_EQ(ExeDir, "/out/bin/");
        EXPECT_EQ(DcuDir, "/out/dcu/");
    }
}

// Tree index to option: flipping one option flips exactly its node.
TEST_F(SetupDialogTest, EachTreeNodeShowsItsOption) {
    // Maps a node index of the option tree to the boolean engine field it shows; the indices not
    // listed here belong to other kinds of node.
    const std::pair<int, bool TEngineOptions::*> table[] = {
        {8, &TEngineOptions::ArrangeDecls},
        {9, &TEngineOptions::RenameIds},
        {11, &TEngineOptions::OneConditionPerLine},
        {12, &TEngineOptions::NLBeforeFirstProcModifier},
        {13, &TEngineOptions::NLAfterEachCodeBlock},
        {14, &TEngineOptions::NLAfterEachSwitch},
        {15, &TEngineOptions::NLAfterEachUnit},
        {16, &TEngineOptions::NLBetweenDeclarations},
        {19, &TEngineOptions::SpaceAfterComma},
        {20, &TEngineOptions::SpaceAroundComparison},
        {21, &TEngineOptions::SpaceAroundAssignment},
        {22, &TEngineOptions::SpaceAroundOperator},
        {23, &TEngineOptions::SpaceBeforeArgumentBracket},
        {24, &TEngineOptions::SpaceBeforeComma},
        {25, &TEngineOptions::SpaceBeforeDeclare},
        {27, &TEngineOptions::CaseForOperators},
        {28, &TEngineOptions::IFDef_in_Column1},
        {29, &TEngineOptions::IndentEachSwitch},
        {30, &TEngineOptions::IndentElsIf},
        {31, &TEngineOptions::IndentWith},
        {32, &TEngineOptions::IndentWrapped},
        {33, &TEngineOptions::ProcessNestedProcs},
        {34, &TEngineOptions::RightAlignCases},
        {35, &TEngineOptions::EmptyStatements},
        {37, &TEngineOptions::Label_in_separate_line},
        {38, &TEngineOptions::Label_Unindent},
    };
    auto dialog = MakeDialog();
    // A default-built transfer gives the base states that every flip is compared against.
    const TOptionsTransfer base;
    dialog->Fill(base);
    const TOptionStates baseStates = dialog->TVOptions->States();
    for (const auto& [index, flag] : table) {
        SCOPED_TRACE(index);
        TOptionsTransfer changed = base;
        // The member pointer flips one field, for example index 8 flips ArrangeDecls, and the
        // expected states then differ from the base only at index 8.
        changed.Engine.*flag = !(base.Engine.*flag);
        dialog->Fill(changed);
        TOptionStates expected = baseStates;
        expected[index] = !expected[index];
        EXPECT_EQ(dialog->TVOptions->States(), expected);
        // Besides the states vector, the tree item's own check box must show the new value.
        EXPECT_EQ(dialog->TVOptions->Node(index)->checkState(0),
                  changed.Engine.*flag ? Qt::Checked : Qt::Unchecked);
    }
    // The three radio groups: value + first node.
    for (int style = 0; style < 6; ++style) {
        TOptionsTransfer changed = base;
        // Style s must check node s + 1 alone among nodes 1 to 6; fs_max, which is 4, checks node
        // 5.
        changed.Engine.Format_Style = static_cast<TFormatStyle>(style);
        dialog->Fill(changed);
        for (int node = 1; node <= 6; ++node)
            EXPECT_EQ(dialog->TVOptions->States()[node], node == style + 1);
    }
}

TEST_F(SetupDialogTest, UpperCaseFormatsTheSampleInUpperCase) {
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    // Clicking node 42 reformats the sample in upper case at once, with no OK.
    dialog->TVOptions->ClickNode(42);
    const TOptionStates& states = dialog->TVOptions->States();
    // Nodes 40 to 43 act as one radio group: after the click only 42 is checked.
    EXPECT_FALSE(states[40]);
    EXPECT_FALSE(states[41]);
    EXPECT_TRUE(states[42]);
    EXPECT_FALSE(states[43]);
    const QString sample = dialog->mwCustomEdit1->text();
    EXPECT_TRUE(sample.contains("PROGRAM Sample;")) << sample.toStdString();
    EXPECT_TRUE(
        sample.contains(QRegularExpression("^BEGIN\\s*$", QRegularExpression::MultilineOption)))
        << sample.toStdString();
    // A checked radio node stays checked when clicked again.
    dialog->TVOptions->ClickNode(42);
    EXPECT_TRUE(dialog->TVOptions->States()[42]);
    // Clicking node 41 switches the group away and the sample goes back to lower case.
    dialog->TVOptions->ClickNode(41);
    EXPECT_TRUE(dialog->mwCustomEdit1->text().contains("program Sample;"));
}

TEST_F(SetupDialogTest, TheSampleEngineLeavesNothingBehind) {
    // The global dictionary is emptied so that the find at 528 can only see what the sample put
    // in.
    IdentifierTree.Clear();
    // A temporary folder of this test's own, so that other programs' files do not count.
    QTemporaryDir temp;
    const QByteArray savedTmpdir = qgetenv("TMPDIR");
    // TMPDIR points at the test's own folder so that any file left behind by formatting the sample
    // appears there and is caught at 530.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const std::size_t listed = TempFactory.Files().size();
    {
        auto dialog = MakeDialog();
        dialog->Fill(TOptionsTransfer{});
        // Node 9 is RenameIds; the sample is formatted on each of the two clicks and the node ends
        // in its starting state.
        dialog->TVOptions->ClickNode(9);
        dialog->TVOptions->ClickNode(9);
        EXPECT_TRUE(dialog->mwCustomEdit1->text().contains("TMyType.Method1"));
    }
    EXPECT_FALSE(IdentifierTree.find("tmytype")) << "the sample taught the dictionary";
    EXPECT_EQ(TempFactory.Files().size(), listed);
    EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // TMPDIR is restored only after the folder check, because the check must see the redirected
    // folder.
    qputenv("TMPDIR", savedTmpdir);
    EXPECT_TRUE(Key.Values.empty()) << "nothing written without OK";
}

TEST_F(SetupDialogTest, InpriseStyleChecksExactlyItsNodes) {
    auto dialog = MakeDialog();
    // The dialog starts from non-default values, so the style must also clear every node outside
    // its list, not just check its own.
    dialog->Fill(NonDefaultValues(0));
    dialog->BtnInprise->click();
    const std::vector<int> expected{2, 9, 14, 19, 21, 28, 29, 30, 31, 37, 38, 41, 45};
    for (int i = 0; i < kOptionNodeCount; ++i)
        EXPECT_EQ(dialog->TVOptions->States()[i], std::ranges::count(expected, i) == 1) << i;
    EXPECT_EQ(dialog->EditWidth->text(), "80");
    EXPECT_EQ(dialog->ComboIndent->currentText(), "2");
    EXPECT_EQ(dialog->TVOptions->EmptyLines(), 1);
    EXPECT_TRUE(dialog->TVOptions->NodeText(kEmptyLinesNode).endsWith("1"));
}

// Ten clicks each way go well past both ends, so the test shows the counter stops at 6 and at 0
// and turns off the arrow that cannot go further.
TEST_F(SetupDialogTest, TheEmptyLineCounterStopsAtZeroAndSix) {
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    TOptionTreeView& tree = *dialog->TVOptions;
    for (int i = 0; i < 10; ++i)
        tree.CountUp->click();
    EXPECT_EQ(tree.EmptyLines(), 6);
    EXPECT_FALSE(tree.CountUp->isEnabled());
    EXPECT_TRUE(tree.NodeText(kEmptyLinesNode).endsWith("6"));
    for (int i = 0; i < 10; ++i)
        tree.CountDown->click();
    EXPECT_EQ(tree.EmptyLines(), 0);
    EXPECT_FALSE(tree.CountDown->isEnabled());
    EXPECT_TRUE(tree.CountUp->isEnabled());
}

// The counter's arrows form one up-down box as a spin box's do: the up
// arrow on the down arrow, in the node's row, 30 pixels right of its text.
TEST_F(SetupDialogTest, TheEmptyLineArrowsStandTogetherBesideTheirText) {
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    // The dialog is shown and events processed so that layout gives the buttons and the row their
    // real positions.
    dialog->show();
    QApplication::processEvents();
    TOptionTreeView& tree = *dialog->TVOptions;
    QWidget* viewport = tree.viewport();
    const QRect row = tree.visualItemRect(tree.Node(kEmptyLinesNode));
    // Each button's origin is mapped into viewport coordinates, the same coordinates that
    // visualItemRect uses for the row.
    const auto onViewport = [viewport](const QWidget* button) {
        return QRect(button->mapTo(viewport, QPoint(0, 0)), button->size());
    };
    const QRect up = onViewport(tree.CountUp);
    const QRect down = onViewport(tree.CountDown);
    EXPECT_EQ(up.left(), down.left());
    EXPECT_EQ(up.width(), down.width());
    // QRect's bottom() is top + height - 1, so bottom() + 1 is the first pixel below the up arrow.
    EXPECT_EQ(down.top(), up.bottom() + 1) << "the down arrow right under the up arrow";
    EXPECT_GE(up.top(), row.top());
    EXPECT_LE(down.bottom(), row.bottom());
    // Where the text ends: its own width from where the row shows it.
    const auto* text = tree.findChild<QLabel*>("EmptyLinesText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), tree.NodeText(kEmptyLinesNode));
    // The text's left edge in viewport coordinates plus its drawn width gives the x where the text
    // ends.
    const int textEnd = text->mapTo(viewport, QPoint(0, 0)).x() +
                        text->fontMetrics().horizontalAdvance(text->text());
    EXPECT_NEAR(up.left() - textEnd, 30, 1) << "a pixel for the font's rounding";
}

TEST_F(SetupDialogTest, ABadWidthIsRefusedButCancelStillCloses) {
    // Each width is refused on OK: "9" is too small, "abc" is not a number and the empty text has
    // no value, while "10" at 612 is accepted.
    for (const char* width : {"9", "abc", ""}) {
        SCOPED_TRACE(width);
        auto dialog = MakeDialog();
        dialog->Fill(TOptionsTransfer{});
        dialog->show();
        dialog->EditWidth->setText(width);
        dialog->EditWidth->setFocus();
        dialog->BtnOK->click();
        EXPECT_TRUE(dialog->isVisible()) << "OK refused";
        // Dialogs accumulates over all iterations, so back() is the box this iteration's OK just
        // showed.
        ASSERT_FALSE(Dialogs.shown().empty());
        EXPECT_EQ(Dialogs.shown().back().kind, TScriptedDialogs::TKind::Error);
        dialog->BtnCancel->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    dialog->show();
    dialog->EditWidth->setText("10");
    dialog->BtnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SetupDialogTest, CommentFieldsMoveAndReadBackPadded) {
    auto dialog = MakeDialog();
    dialog->Fill(NonDefaultValues(0));  // order: LOC, Empty Line, Function Name, Empty Line
    // The field lists are enabled only while this box is checked (see
    // DependentControlsFollowTheirBoxes), so the buttons below would do nothing otherwise.
    dialog->CBFHeader->setChecked(true);
    // Finds a field's row from the id kept in UserRole, returning -1 when the list does not hold
    // it.
    const auto rowOf = [](QListWidget* list, int field) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == field) return i;
        return -1;
    };
    ASSERT_EQ(dialog->LBSelected->count(), 4);
    // Empty Line can be added any number of times; the other fields would leave the available list
    // once added.
    for (int i = 0; i < 3; ++i) {
        dialog->LBAvailable->setCurrentRow(rowOf(dialog->LBAvailable, fco_NewLine));
        dialog->BtnAdd->click();
        EXPECT_GE(rowOf(dialog->LBAvailable, fco_NewLine), 0) << "Empty Line stays available";
    }
    // Four fields from NonDefaultValues plus three empty lines give seven.
    EXPECT_EQ(dialog->LBSelected->count(), 7);
    // Up works from the second entry.
    dialog->LBSelected->setCurrentRow(1);
    EXPECT_TRUE(dialog->BtnUp->isEnabled());
    // Moving row 1 up swaps the first two fields: LOC, Empty Line, Function Name and four empty
    // lines become Empty Line, LOC, Function Name and four empty lines, the expected order at 641.
    dialog->BtnUp->click();
    EXPECT_EQ(dialog->LBSelected->currentRow(), 0);
    EXPECT_FALSE(dialog->BtnUp->isEnabled());
    TOptionsTransfer read;
    dialog->Read(read);
    const std::array<int, 7> expected{fco_NewLine, fco_LOC,     fco_Function_Name, fco_NewLine,
                                      fco_NewLine, fco_NewLine, fco_NewLine};
    // Read pads the order: slots 7 to 30 must come back as fco_Nothing, not keep anything earlier.
    for (std::size_t i = 0; i < 31; ++i)
        EXPECT_EQ(read.Engine.FunctionCommentOrder[i], i < 7 ? expected[i] : fco_Nothing) << i;
}

TEST_F(SetupDialogTest, DependentControlsFollowTheirBoxes) {
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    struct TCase {
        bool header, copyright, beginEnd, limit, fheader;
    };
    // The three cases switch every box on and off at least once, so each dependent control is seen
    // both enabled and disabled.
    const TCase cases[] = {
        {false, true, false, true, false},
        {true, false, true, false, true},
        {true, true, true, true, true},
    };
    for (const TCase& c : cases) {
        dialog->CBHeader->setChecked(c.header);
        dialog->CBCopyright->setChecked(c.copyright);
        dialog->CBCommentBeginEnd->setChecked(c.beginEnd);
        dialog->RBLimit->setChecked(c.limit);
        // Both radio buttons are set explicitly, so the limit state is the same whichever of the
        // two the dialog watches.
        dialog->RBUnlimited->setChecked(!c.limit);
        dialog->CBFHeader->setChecked(c.fheader);
        EXPECT_EQ(dialog->CBFuncInfo->isEnabled(), c.header);
        EXPECT_EQ(dialog->CBCopyright->isEnabled(), c.header);
        EXPECT_EQ(dialog->MemoCopyright->isEnabled(), c.header && c.copyright);
        EXPECT_EQ(dialog->CBCommentLeft->isEnabled(), c.header && c.copyright);
        EXPECT_EQ(dialog->RBOneLine->isEnabled(), c.beginEnd);
        EXPECT_EQ(dialog->SpinLimit->isEnabled(), c.beginEnd && c.limit);
        EXPECT_EQ(dialog->LBAvailable->isEnabled(), c.fheader);
        EXPECT_EQ(dialog->BtnRemoveAll->isEnabled(), c.fheader);
    }
}

TEST_F(SetupDialogTest, AnomalyButtonsToggleTheirGroups) {
    Settings.Anomalies = TAnomalies("0001001");  // 0 and 3
    Settings.EnabledRules = {Settings.AllRules[0]};
    // The pattern editor port adds one rule and reports OK, so BtnAddEdit at 700 adds rows without
    // opening a real editor.
    Ports.EditPatterns = [](QWidget*, std::vector<std::string>& rules) {
        rules.push_back("Lock; Unlock");
        return true;
    };
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    QListWidget& list = *dialog->LBAnomalies;
    const auto checked = [&list](int row) { return list.item(row)->checkState() == Qt::Checked; };
    // The group button toggles: the first click unchecks rows 0 and 1, the second checks them
    // again.
    dialog->BtnGeneral->click();
    EXPECT_FALSE(checked(0));
    EXPECT_FALSE(checked(1));
    dialog->BtnGeneral->click();
    EXPECT_TRUE(checked(0));
    EXPECT_TRUE(checked(1));
    dialog->BtnScope->click();
    EXPECT_FALSE(checked(3) || checked(4) || checked(5));
    dialog->BtnPatterns->click();
    for (int row = 7; row < list.count(); ++row)
        EXPECT_FALSE(checked(row)) << row;
    // Row 6 separates the anomaly rows from the rule rows and has no item flags, so it cannot be
    // checked or selected.
    EXPECT_EQ(list.item(6)->flags(), Qt::NoItemFlags) << "the separator";

    dialog->BtnAddEdit->click();
    // Seven rows down to the separator, then nine rule rows, all checked after the edit.
    ASSERT_EQ(list.count(), 7 + 9);
    for (int row = 7; row < list.count(); ++row)
        EXPECT_TRUE(checked(row)) << row;
    // Unchecking rule row 2 and checking anomaly row 4 show that Read takes both kinds of row from
    // the list.
    list.item(7 + 2)->setCheckState(Qt::Unchecked);
    list.item(4)->setCheckState(Qt::Checked);
    TOptionsTransfer read;
    dialog->Read(read);
    EXPECT_EQ(Settings.Anomalies, TAnomalies("0010011"));
    // Every rule except the third is expected enabled, so Read also takes up the rule the editor
    // added.
    std::vector<std::string> expected = Settings.AllRules;
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(Settings.EnabledRules, expected);
}

TEST_F(SetupDialogTest, PresetsDetectTheCompilerAndSelectTheirSymbols) {
    auto dialog = MakeDialog();
    TOptionsTransfer values;
    values.CompilerPath = "/old/fpc";
    values.LibPath = "/old/units";
    values.PredefSyms = "DELPHI32;WIN32;";
    dialog->Fill(values);
    // Detection is given a result before the preset, so ApplyPreset takes the compiler path and
    // library path from it.
    Detected = TFpcInstallation{"/new/bin/fpc", "3.2.2", "x86_64", "linux", "", "/new/units"};
    dialog->ApplyPreset("D1");
    EXPECT_EQ(dialog->EditCompiler->text(), "/new/bin/fpc");
    EXPECT_EQ(dialog->EditLibPath->text(), "/new/units");
    QStringList selected;
    for (QListWidgetItem* item : dialog->LBPredef->selectedItems())
        selected.append(item->text());
    // The list's selection order is not fixed, so the names are sorted before comparing.
    selected.sort();
    EXPECT_EQ(selected, QStringList({"CPU386", "VER80", "WINDOWS"}));

    // With detection now reporting nothing, the preset leaves the compiler as it was but still
    // clears the library path and selects its own symbols.
    Detected.reset();
    dialog->ApplyPreset("D5");
    EXPECT_EQ(dialog->EditCompiler->text(), "/new/bin/fpc") << "compiler unchanged";
    EXPECT_TRUE(dialog->EditLibPath->text().isEmpty());
    TOptionsTransfer read;
    dialog->Read(read);
    EXPECT_EQ(read.PredefSyms, "DELPHI32;DFS_WIN32;VER130;WIN32;");
}

TEST_F(SetupDialogTest, ReadDofNeedsAProjectAndShowsItsOptions) {
    auto noProject = MakeDialog();
    noProject->Fill(TOptionsTransfer{});
    EXPECT_FALSE(noProject->BtnReadDOF->isEnabled());

    // WK_SHELL_FIXTURES names the folder holding the test's project fixture.
    const std::string fixtures = WK_SHELL_FIXTURES;
    // The port is set before the second dialog is built; the first, built without it, has no
    // project and keeps the button off.
    Ports.CurrentProjectFile = [&fixtures] { return fixtures + "/project.dpr"; };
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    ASSERT_TRUE(dialog->BtnReadDOF->isEnabled());
    dialog->BtnReadDOF->click();
    // The folders are taken relative to the project's folder.
    const std::filesystem::path above = std::filesystem::path(fixtures).parent_path();
    const std::string bin = (above / "bin").string() + "/";
    EXPECT_EQ(dialog->EditExeDir->text().toStdString(), bin);
    EXPECT_EQ(dialog->EditDcuDir->text().toStdString(), (above / "dcu").string() + "/");
    EXPECT_EQ(dialog->ComboSymbols->currentText(), "DEBUG;TRACE");
    TOptionsTransfer read;
    dialog->Read(read);
    // On in the file: A C D H I m O Q (and h=0 is not H=1); the rest take their defaults.
    std::string expected;
    // The expected letters follow the table's order: letters on in the file, letters off in the
    // file, otherwise the option's default.
    for (const TCompilerOption& option : CompilerOptions) {
        const std::string on = "ACDHImOQ";
        const std::string off = "BhRUW";
        const bool value = on.find(option.Letter) != std::string::npos    ? true
                           : off.find(option.Letter) != std::string::npos ? false
                                                                          : option.Default;
        if (value) expected += option.Letter;
    }
    EXPECT_EQ(GetOnOptionLetters(), expected);
    // Read also writes the output folder global, not only the edit field.
    EXPECT_EQ(ExeDir, bin);
}

TEST_F(SetupDialogTest, TheSymbolHistoryKeepsTenSets) {
    // The store starts with a full history: keys Defines_0 to Defines_9 hold S0 to S9.
    for (int i = 0; i < 10; ++i)
        Key.WriteString(Numbered("Defines_", i), Numbered("S", i));
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    EXPECT_EQ(dialog->ComboSymbols->count(), 10);
    dialog->ComboSymbols->setEditText("S4");
    TOptionsTransfer read;
    dialog->Read(read);
    // Picking a set already in the history leaves the order unchanged: S0 stays first and S4 stays
    // at slot 4.
    EXPECT_EQ(Key.ReadString("Defines_0"), "S0") << "a known set is not added again";
    EXPECT_EQ(Key.ReadString("Defines_4"), "S4");

    auto second = MakeDialog();
    second->Fill(TOptionsTransfer{});
    second->ComboSymbols->setEditText("NEW");
    second->Read(read);
    // A new set takes slot 0 and the others move down one, so S8 ends in slot 9 and S9 is dropped.
    EXPECT_EQ(Key.ReadString("Defines_0"), "NEW");
    EXPECT_EQ(Key.ReadString("Defines_9"), "S8");
    EXPECT_FALSE(Key.Values.contains("Defines_10")) << "only ten sets are written";
}

TEST_F(SetupDialogTest, ExcludedUnitsChangeOnlyWithOk) {
    // The port gives back a list with surrounding spaces, so the check also shows the text is
    // stored as given.
    Ports.EditExcludedUnits = [](QWidget*, std::string& units) {
        units = " mine ";
        return true;
    };
    const std::string before = Settings.ExcludeUnits;
    for (const bool ok : {false, true}) {
        auto dialog = MakeDialog();
        dialog->Fill(TOptionsTransfer{});
        dialog->BtnVCLUnits->click();
        TOptionsTransfer read;
        // Read stands for OK here: without it the settings must keep the value they had before.
        if (ok) dialog->Read(read);
        EXPECT_EQ(Settings.ExcludeUnits, ok ? " mine " : before);
    }
}

// The Options command's editor: a dialog per use, shown modally.
TEST_F(SetupDialogTest, TheEditorGivesBackOnlyWhatOkConfirms) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The editor builds and shows its own modal dialog inside Edit, so the test can reach it
        // only from the event loop.
        TSetupEditor editor(nullptr, Settings, Ports);
        TOptionsTransfer values = NonDefaultValues(25);
        const TOptionsTransfer given = values;
        const TShellSettings before = Settings;
        std::optional<int> shownPage;
        // A zero timer runs once the modal dialog's own loop is going, finds that dialog, changes
        // a control of each kind and closes it with OK or Cancel.
        QTimer::singleShot(0, [ok, &shownPage] {
            auto* dialog = qobject_cast<TFSetup*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownPage = dialog->PageControl1->currentIndex();
            dialog->EditWidth->setText("120");
            dialog->LBAnomalies->item(0)->setCheckState(Qt::Checked);
            dialog->SwitchBoxes[0]->setChecked(true);
            dialog->BtnResetConfirm->click();  // acts at once, whatever the outcome
            (ok ? dialog->BtnOK : dialog->BtnCancel)->click();
        });
        // ReloadFile is set to 0 before each run so the check at 832 sees only what the reset
        // button did during this dialog.
        Settings.ReloadFile = 0;
        EXPECT_EQ(editor.Edit(values, 4), ok);
        // Edit's second argument is the page the dialog must open on.
        EXPECT_EQ(shownPage, 4);
        EXPECT_EQ(Settings.ReloadFile, 2);
        EXPECT_EQ(values.Engine.Columns, ok ? 120 : given.Engine.Columns);
        EXPECT_EQ(Settings.Anomalies[0], ok);
        EXPECT_EQ(CompilerOptions[0].Value, ok);
        if (!ok) {
            // ReloadFile changes even on Cancel, so it is put back before checking that nothing
            // else in the settings changed.
            Settings.ReloadFile = before.ReloadFile;
            EXPECT_TRUE(Settings == before) << "Cancel writes no setting";
        }
    }
}

TEST_F(SetupDialogTest, OnePageModeHidesTheTabs) {
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    // The full height is measured before ShowOnePage, so the check at 852 shows that one-page mode
    // shrinks the dialog.
    const int fullHeight = dialog->height();
    dialog->ShowOnePage(2);
    dialog->show();
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 2);
    EXPECT_FALSE(dialog->PageControl1->tabBar()->isVisible());
    EXPECT_FALSE(dialog->LabelPageHint->isVisible());
    EXPECT_LT(dialog->height(), fullHeight);
}

TEST_F(SetupDialogTest, TheDocumentationPageIsKeptBetweenUses) {
    {
        auto dialog = MakeDialog();
        dialog->Fill(TOptionsTransfer{});
        dialog->DocPages->setCurrentIndex(2);
    }
    auto dialog = MakeDialog();
    dialog->Fill(TOptionsTransfer{});
    EXPECT_EQ(dialog->DocPages->currentIndex(), 2);
    EXPECT_EQ(dialog->DocPages->tabText(0), "Header");
}

}  // namespace

namespace {

// The sample is formatted from its own text every time: a change and its
// undoing give back the sample as it was, and the sample after a change is
// the one a fresh dialog shows for the options read back (one formatting of
// the sample, nothing left over from earlier options). "remove unneeded
// semicolons" both ways keeps the sample's double semicolon when off.
struct TSampleChange {
    const char* name;
    // Applies one change through the dialog's controls; the sample must differ afterwards.
    std::function<void(TFSetup&)> change;
    // Takes the change back, knowing what the dialog was filled with and
    // the tree's states then.
    std::function<void(TFSetup&, const TOptionsTransfer& start, const TOptionStates& before)> undo;
};

TEST_F(SetupDialogTest, TheSampleFollowsOptionChangesBothWays) {
    // Returns a change that clicks the given node once.
    const auto click = [](int node) {
        return [node](TFSetup& d) { d.TVOptions->ClickNode(node); };
    };
    // Clicking the same node again takes back a toggle such as node 35.
    const auto clickBack = [](int node) {
        return [node](TFSetup& d, const TOptionsTransfer&, const TOptionStates&) {
            d.TVOptions->ClickNode(node);
        };
    };
    const std::vector<TSampleChange> changes{
        {"remove unneeded semicolons", click(35), clickBack(35)},
        {"upper case", click(42),
         [](TFSetup& d, const TOptionsTransfer&, const TOptionStates& before) {
             // Upper case is in a radio group, so it is undone by clicking whichever of nodes 40
             // to 43 was checked before.
             for (int node = 40; node <= 43; ++node)
                 if (before[node]) d.TVOptions->ClickNode(node);  // the case it had
         }},
        {"Inprise Style", [](TFSetup& d) { d.BtnInprise->click(); },
         [](TFSetup& d, const TOptionsTransfer& start, const TOptionStates&) { d.Fill(start); }},
    };
    for (const bool semicolonsRemoved : {false, true}) {
        for (const TSampleChange& each : changes) {
            SCOPED_TRACE(std::string(each.name) + (semicolonsRemoved ? ", from removed" : ""));
            TOptionsTransfer start;
            // Node 35 shows EmptyStatements, so each change is tried both from the sample's
            // doubled semicolon and from a sample with it removed.
            start.Engine.EmptyStatements = semicolonsRemoved;
            auto dialog = MakeDialog();
            dialog->Fill(start);
            const QString before = dialog->mwCustomEdit1->text();
            const TOptionStates statesBefore = dialog->TVOptions->States();
            // The sample's "ShowmesSAGe('error');;" keeps its empty statement
            // unless the option removes it.
            const QRegularExpression doubled("ShowmesSAGe\\s*\\(\\s*'error'\\s*\\)\\s*;\\s*;",
                                             QRegularExpression::CaseInsensitiveOption);
            EXPECT_EQ(before.contains(doubled), !semicolonsRemoved) << before.toStdString();
            each.change(*dialog);
            const QString changed = dialog->mwCustomEdit1->text();
            EXPECT_NE(changed, before);
            // Read starts from the starting values, so a fresh dialog filled with them holds the
            // same options as the changed one.
            TOptionsTransfer read = start;
            dialog->Read(read);
            auto fresh = MakeDialog();
            fresh->Fill(read);
            // A fresh dialog formats the sample once from these options, so equal text shows the
            // changed sample was not formatted again from an earlier result.
            EXPECT_EQ(changed, fresh->mwCustomEdit1->text()) << "as formatted once from the sample";
            each.undo(*dialog, start, statesBefore);
            EXPECT_EQ(dialog->mwCustomEdit1->text(), before) << "the change taken back";
        }
    }
}

}  // namespace
