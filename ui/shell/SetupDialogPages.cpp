// The pages of the options dialog: their controls, names and layout. The
// behaviour lives in SetupDialog.cpp.

#include <tuple>

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/scanner/CompilerSymbols.h"
#include "shell/core/SymbolPresets.h"
#include "ui/kit/NamedWidget.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/SetupOptionTree.h"

namespace {

// The sample program shown on the Formatting page; BuildFormattingPage joins these lines with CR
// LF into SampleSource, so the mixed case (TyPe, TmyTYpE, ShowmesSAGe), the uneven indents and the
// doubled semicolon are all part of the text the formatter is given.
const char* const kSampleLines[] = {
    "program Sample;",
    "",
    "TyPe",
    "  TMyType = class",
    "    procedure Method1; virtual;",
    "  end;",
    "",
    "procedure TmyType.Method1;",
    "label stopit;",
    "begin",
    "stopit:",
    "  if c1(a,b) and TmyTYpE.Create then",
    "     goto stopit;",
    "try case v of",
    "v0: s1 := 1+1;",
    "vlonglonglong: s2;",
    "end;",
    "except",
    "  ShowmesSAGe('error');;",
    "end;",
    "end;",
    "",
    "begin",
    "end.",
};

// Listed in LBPredef in this order; SelectPredefined and SelectedPredefined work on these entries
// by their text, so an entry removed here can no longer be selected.
const char* const kPredefinedSymbols[] = {
    "CONSOLE", "CPU386", "DELPHI32", "DFS_WIN32", "VER80", "VER90",   "VER93",
    "VER100",  "VER110", "VER120",   "VER130",    "WIN32", "WINDOWS",
};

// One group box of the Switches page: Name becomes the box's object name, and each character of
// Letters is a compiler switch whose check box goes into that box.
struct TSwitchGroup {
    const char* Name;
    const char* Letters;
};
// The letters add up to 4 + 7 + 3 + 4 + 2 = 20, one for each slot of SwitchBoxes. Each letter must
// occur in CompilerOptions, because its position there is the index written. A slot that no letter
// reaches stays null. Case matters: "hm" matches only lowercase entries.
constexpr TSwitchGroup kSwitchGroups[] = {
    {"GBCodeGen", "OAWU"}, {"GBSyntax", "VBXTPHJ"}, {"GBRuntime", "RIQ"},
    {"GBDebug", "DLYC"},   {"GBMessages", "hm"},
};

// Linear search that returns the first entry of CompilerOptions whose Letter equals `letter`
// exactly, or -1 when none does.
int SwitchPosition(char letter) {
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        if (CompilerOptions[i].Letter == letter) return static_cast<int>(i);
    return -1;
}

// Gives the label an object name. With a buddy, a mnemonic in the label's text moves focus to that
// control.
QLabel* Label(QWidget* parent, const char* name, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(parent), name);
    if (buddy) label->setBuddy(buddy);
    return label;
}

}  // namespace

// Builds the Formatting page and fills SampleSource. Because it appends to SampleSource, it must
// run only once for each dialog, or the sample would appear twice.
QWidget* TFSetup::BuildFormattingPage() {
    auto* page = new QWidget;
    ComboIndent = Named(new QComboBox(page), "ComboIndent");
    // Eleven items "0" to "10", so an item's index equals the indent it shows.
    for (int i = 0; i <= 10; ++i)
        ComboIndent->addItem(QString::number(i));
    // Free text rather than a spin box, so the width is checked only as a number when OK is
    // pressed.
    EditWidth = Named(new QLineEdit(page), "EditWidth");
    EditWidth->setMaximumWidth(60);
    BtnInprise = Named(new QPushButton(page), "BtnInprise");
    TVOptions = new TOptionTreeView(page);
    // The sample view is read-only, so the text changes only when FormatSample replaces it.
    mwCustomEdit1 = Named(new QsciScintilla(page), "mwCustomEdit1");
    auto* lexer = new QsciLexerPascal(mwCustomEdit1);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setFont(fixed);
    mwCustomEdit1->setLexer(lexer);
    mwCustomEdit1->setReadOnly(true);
    // Width 0 for margins 0 and 1 hides the line number and symbol margins, which leaves only the
    // code visible.
    mwCustomEdit1->setMarginWidth(0, 0);
    mwCustomEdit1->setMarginWidth(1, 0);
    for (const char* line : kSampleLines)
        SampleSource += QString::fromLatin1(line) + "\r\n";
    // The view starts out showing the unformatted sample until the first FormatSample.
    mwCustomEdit1->setText(SampleSource);

    auto* top = new QHBoxLayout;
    top->addWidget(Label(page, "LabelIndent", ComboIndent));
    top->addWidget(ComboIndent);
    top->addSpacing(12);
    top->addWidget(Label(page, "LabelWidth", EditWidth));
    top->addWidget(EditWidth);
    top->addStretch();
    top->addWidget(BtnInprise);
    auto* split = new QHBoxLayout;
    // The option tree and the sample share the page's width in the ratio 5 : 4.
    split->addWidget(TVOptions, 5);
    split->addWidget(mwCustomEdit1, 4);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(split);
    return page;
}

// The tabs get empty titles here. Their order fixes the indices that DocPageIndex refers to: 0
// header, 1 functions, 2 blocks, 3 anomalies.
QWidget* TFSetup::BuildDocumentationPage() {
    DocPages = Named(new QTabWidget, "DocPages");
    DocPages->addTab(BuildHeaderPage(), {});
    DocPages->addTab(BuildFunctionsPage(), {});
    DocPages->addTab(BuildBlocksPage(), {});
    DocPages->addTab(BuildAnomaliesPage(), {});
    return DocPages;
}

QWidget* TFSetup::BuildHeaderPage() {
    auto* page = new QWidget;
    CBHeader = Named(new QCheckBox(page), "CBHeader");
    CBFuncInfo = Named(new QCheckBox(page), "CBFuncInfo");
    CBCopyright = Named(new QCheckBox(page), "CBCopyright");
    CBCommentLeft = Named(new QCheckBox(page), "CBCommentLeft");
    MemoCopyright = Named(new QPlainTextEdit(page), "MemoCopyright");
    MemoCopyright->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* placeholders = Named(new QListWidget(page), "LBPlaceholders");
    for (const char* name : {"$BUILD", "$NOW", "$TIME", "$TODAY", "$USER", "$VERSION"})
        placeholders->addItem(name);
    placeholders->setMaximumWidth(140);
    auto* layout = new QGridLayout(page);
    layout->addWidget(CBHeader, 0, 0);
    layout->addWidget(CBFuncInfo, 1, 0);
    layout->addWidget(CBCopyright, 2, 0);
    layout->addWidget(MemoCopyright, 3, 0);
    layout->addWidget(CBCommentLeft, 4, 0);
    layout->addWidget(Label(page, "LabelPlaceholders", placeholders), 2, 1);
    layout->addWidget(placeholders, 3, 1);
    return page;
}

QWidget* TFSetup::BuildFunctionsPage() {
    auto* page = new QWidget;
    CBFHeader = Named(new QCheckBox(page), "CBFHeader");
    LBAvailable = Named(new QListWidget(page), "LBAvailable");
    LBSelected = Named(new QListWidget(page), "LBSelected");
    // Makes the narrow move buttons. The page is captured so that each button is owned by it.
    const auto button = [page](const char* name, const QString& caption) {
        auto* made = Named(new QPushButton(caption, page), name);
        made->setMaximumWidth(48);
        return made;
    };
    BtnAddAll = button("BtnAddAll", ">>");
    BtnAdd = button("BtnAdd", ">");
    BtnRemove = button("BtnRemove", "<");
    BtnRemoveAll = button("BtnRemoveAll", "<<");
    // Up and down arrow characters serve as the captions for moving an entry within LBSelected.
    BtnUp = button("BtnUp", QString(QChar(0x2191)));
    BtnDown = button("BtnDown", QString(QChar(0x2193)));
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {BtnAddAll, BtnAdd, BtnRemove, BtnRemoveAll})
        middle->addWidget(b);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(BtnUp);
    right->addWidget(BtnDown);
    right->addStretch();
    auto* layout = new QGridLayout(page);
    // The check box spans all four columns: list, move buttons, list, up/down buttons.
    layout->addWidget(CBFHeader, 0, 0, 1, 4);
    layout->addWidget(Label(page, "LabelAvailable", LBAvailable), 1, 0);
    layout->addWidget(Label(page, "LabelSelected", LBSelected), 1, 2);
    layout->addWidget(LBAvailable, 2, 0);
    layout->addLayout(middle, 2, 1);
    layout->addWidget(LBSelected, 2, 2);
    layout->addLayout(right, 2, 3);
    return page;
}

QWidget* TFSetup::BuildBlocksPage() {
    auto* page = new QWidget;
    CBCommentBeginEnd = Named(new QCheckBox(page), "CBCommentBeginEnd");
    // All three radio buttons share the page as their parent, so Qt makes them mutually exclusive.
    RBUnlimited = Named(new QRadioButton(page), "RBUnlimited");
    RBOneLine = Named(new QRadioButton(page), "RBOneLine");
    RBLimit = Named(new QRadioButton(page), "RBLimit");
    SpinLimit = Named(new QSpinBox(page), "SpinLimit");
    // The limit runs from 5 to 9999 in steps of 10, and shows 40 until another value is set.
    SpinLimit->setRange(5, 9999);
    SpinLimit->setSingleStep(10);
    SpinLimit->setValue(40);
    auto* limit = new QHBoxLayout;
    limit->addWidget(RBLimit);
    limit->addWidget(SpinLimit);
    limit->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(CBCommentBeginEnd);
    layout->addWidget(RBUnlimited);
    layout->addWidget(RBOneLine);
    layout->addLayout(limit);
    layout->addStretch();
    return page;
}

// The anomaly list with its four action buttons in a column to its right; the stretch keeps the
// buttons at the top.
QWidget* TFSetup::BuildAnomaliesPage() {
    auto* page = new QWidget;
    LBAnomalies = Named(new QListWidget(page), "LBAnomalies");
    BtnGeneral = Named(new QPushButton(page), "BtnGeneral");
    BtnScope = Named(new QPushButton(page), "BtnScope");
    BtnPatterns = Named(new QPushButton(page), "BtnPatterns");
    BtnAddEdit = Named(new QPushButton(page), "BtnAddEdit");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BtnGeneral, BtnScope, BtnPatterns, BtnAddEdit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(LBAnomalies);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFSetup::BuildEnvironmentPage() {
    auto* page = new QWidget;
    EditCompiler = Named(new QLineEdit(page), "EditCompiler");
    auto* browse = Named(new QToolButton(page), "BtnBrowseCompiler");
    browse->setText("...");
    // The "..." button next to the compiler path opens BrowseCompiler.
    connect(browse, &QToolButton::clicked, this, [this] { BrowseCompiler(); });
    EditLibPath = Named(new QLineEdit(page), "EditLibPath");
    ComboSymbols = Named(new QComboBox(page), "ComboSymbols");
    // The field is editable, but with NoInsert a typed or pasted value is never added to the
    // drop-down list.
    ComboSymbols->setEditable(true);
    ComboSymbols->setInsertPolicy(QComboBox::NoInsert);
    LBPredef = Named(new QListWidget(page), "LBPredef");
    // MultiSelection lets each click toggle one symbol without Ctrl, so several predefined symbols
    // can be chosen at once.
    LBPredef->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* symbol : kPredefinedSymbols)
        LBPredef->addItem(symbol);
    auto* presets = new QHBoxLayout;
    // One narrow button for each preset, captioned with the preset's name. The lambda captures
    // that name as a QString copy, so it stays valid after the loop ends.
    for (const TSymbolPreset& preset : SymbolPresets()) {
        auto* button = Named(new QPushButton(preset.Name, page), preset.Button);
        button->setMaximumWidth(48);
        presets->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, name = QString(preset.Name)] { ApplyPreset(name); });
    }
    presets->addStretch();
    EditExeDir = Named(new QLineEdit(page), "EditExeDir");
    EditDcuDir = Named(new QLineEdit(page), "EditDcuDir");
    BtnReadDOF = Named(new QPushButton(page), "BtnReadDOF");
    CBIgnoreVCL = Named(new QCheckBox(page), "CBIgnoreVCL");
    BtnVCLUnits = Named(new QPushButton(page), "BtnVCLUnits");

    auto* compiler = new QHBoxLayout;
    compiler->addWidget(EditCompiler);
    compiler->addWidget(browse);
    auto* layout = new QGridLayout(page);
    layout->addWidget(Label(page, "LabelCompiler", EditCompiler), 0, 0);
    layout->addLayout(compiler, 0, 1, 1, 2);
    layout->addWidget(Label(page, "LabelLibPath", EditLibPath), 1, 0);
    layout->addWidget(EditLibPath, 1, 1, 1, 2);
    layout->addWidget(Label(page, "LabelSymbols", ComboSymbols), 2, 0);
    layout->addWidget(ComboSymbols, 2, 1, 1, 2);
    // LBPredef spans rows 3 and 4, and the preset buttons sit to its right at the top of row 3, so
    // the list takes the height it needs and the buttons stay above.
    layout->addWidget(Label(page, "LabelPredef", LBPredef), 3, 0, Qt::AlignTop);
    layout->addWidget(LBPredef, 3, 1, 2, 1);
    layout->addLayout(presets, 3, 2, Qt::AlignTop);
    layout->addWidget(Label(page, "LabelExeDir", EditExeDir), 5, 0);
    layout->addWidget(EditExeDir, 5, 1, 1, 2);
    layout->addWidget(Label(page, "LabelDcuDir", EditDcuDir), 6, 0);
    layout->addWidget(EditDcuDir, 6, 1, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BtnReadDOF);
    bottom->addWidget(CBIgnoreVCL);
    bottom->addStretch();
    bottom->addWidget(BtnVCLUnits);
    layout->addLayout(bottom, 7, 0, 1, 3);
    // Only the column of the input fields grows when the dialog is resized.
    layout->setColumnStretch(1, 1);
    return page;
}

// Lays out the five groups row by row, three to a row. Debug and Messages therefore fill cells
// (1,0) and (1,1), which leaves cell (1,2) free for BtnSwitchDefaults.
QWidget* TFSetup::BuildSwitchesPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    int column = 0;
    int row = 0;
    for (const TSwitchGroup& group : kSwitchGroups) {
        auto* box = Named(new QGroupBox(page), group.Name);
        auto* boxLayout = new QVBoxLayout(box);
        for (const char* letter = group.Letters; *letter; ++letter) {
            const int position = SwitchPosition(*letter);
            auto* check = new QCheckBox(box);
            // Each check box is named "CBSwitch" plus its letter, for example "CBSwitchO"; 'h' and
            // 'H' give different names.
            check->setObjectName(QStringLiteral("CBSwitch") + QChar(*letter));
            // The box is stored by its position in CompilerOptions, not by its place on the page,
            // so ShowSwitches and Read can index SwitchBoxes and the table in parallel.
            SwitchBoxes[position] = check;
            boxLayout->addWidget(check);
        }
        boxLayout->addStretch();
        layout->addWidget(box, row, column);
        if (++column == 3) {
            column = 0;
            ++row;
        }
    }
    BtnSwitchDefaults = Named(new QPushButton(page), "BtnSwitchDefaults");
    layout->addWidget(BtnSwitchDefaults, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    return page;
}

QWidget* TFSetup::BuildOtherPage() {
    auto* page = new QWidget;
    auto* instrument = Named(new QGroupBox(page), "GBInstrument");
    // Giving these two buttons one group box as their parent makes them exclusive only with each
    // other, not with the Output buttons further down.
    RBBlockLevel = Named(new QRadioButton(instrument), "RBBlockLevel");
    RBFunctionLevel = Named(new QRadioButton(instrument), "RBFunctionLevel");
    auto* instrumentLayout = new QVBoxLayout(instrument);
    instrumentLayout->addWidget(RBBlockLevel);
    instrumentLayout->addWidget(RBFunctionLevel);
    auto* resolution = Named(new QGroupBox(page), "GBResolution");
    SliderResolution = Named(new QSlider(Qt::Horizontal, resolution), "SliderResolution");
    // Five steps from 0 to 4. The three labels underneath mark the left end, the middle and the
    // right end of the slider.
    SliderResolution->setRange(0, 4);
    SliderResolution->setTickPosition(QSlider::TicksBelow);
    auto* resolutionLayout = new QGridLayout(resolution);
    resolutionLayout->addWidget(SliderResolution, 0, 0, 1, 3);
    resolutionLayout->addWidget(Label(resolution, "LabelFinest"), 1, 0, Qt::AlignLeft);
    resolutionLayout->addWidget(Label(resolution, "LabelMedium"), 1, 1, Qt::AlignHCenter);
    resolutionLayout->addWidget(Label(resolution, "LabelUnprecise"), 1, 2, Qt::AlignRight);
    CBScanImpl = Named(new QCheckBox(page), "CBScanImpl");
    CBZipDFM = Named(new QCheckBox(page), "CBZipDFM");
    CBShowComp = Named(new QCheckBox(page), "CBShowComp");
    CBTakeProjects = Named(new QCheckBox(page), "CBTakeProjects");
    BtnResetRecent = Named(new QPushButton(page), "BtnResetRecent");
    BtnResetConfirm = Named(new QPushButton(page), "BtnResetConfirm");
    EditUserShort = Named(new QLineEdit(page), "EditUserShort");
    // The length limits come from TShellSettings, so typing past them is refused while editing,
    // not trimmed later.
    EditUserShort->setMaxLength(static_cast<int>(TShellSettings::UserNameShortLength));
    EditUserLong = Named(new QLineEdit(page), "EditUserLong");
    EditUserLong->setMaxLength(static_cast<int>(TShellSettings::UserNameLongLength));
    auto* output = Named(new QGroupBox(page), "GBOutput");
    RBOverwrite = Named(new QRadioButton(output), "RBOverwrite");
    RBResults = Named(new QRadioButton(output), "RBResults");
    auto* outputLayout = new QVBoxLayout(output);
    outputLayout->addWidget(RBOverwrite);
    outputLayout->addWidget(RBResults);

    auto* layout = new QGridLayout(page);
    layout->addWidget(instrument, 0, 0);
    layout->addWidget(resolution, 0, 1);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* check : {CBScanImpl, CBZipDFM, CBShowComp, CBTakeProjects})
        checks->addWidget(check);
    layout->addLayout(checks, 1, 0);
    auto* resets = new QVBoxLayout;
    resets->addWidget(BtnResetRecent);
    resets->addWidget(BtnResetConfirm);
    resets->addStretch();
    layout->addLayout(resets, 1, 1);
    auto* users = new QGridLayout;
    users->addWidget(Label(page, "LabelUserShort", EditUserShort), 0, 0);
    users->addWidget(EditUserShort, 0, 1);
    users->addWidget(Label(page, "LabelUserLong", EditUserLong), 1, 0);
    users->addWidget(EditUserLong, 1, 1);
    layout->addLayout(users, 2, 0);
    layout->addWidget(output, 2, 1);
    // An empty stretching row below the content keeps the groups at the top of the page.
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* TFSetup::BuildMultiLangPage() {
    auto* page = new QWidget;
    EditPrivateModule = Named(new QLineEdit(page), "EditPrivateModule");
    EditSharedModule = Named(new QLineEdit(page), "EditSharedModule");
    CBSkipEmpty = Named(new QCheckBox(page), "CBSkipEmpty");
    CBConstStrings = Named(new QCheckBox(page), "CBConstStrings");
    auto* generate = Named(new QGroupBox(page), "GBGenerate");
    RBGenNumbers = Named(new QRadioButton(generate), "RBGenNumbers");
    RBGenText = Named(new QRadioButton(generate), "RBGenText");
    auto* generateLayout = new QVBoxLayout(generate);
    generateLayout->addWidget(RBGenNumbers);
    generateLayout->addWidget(RBGenText);
    auto* layout = new QGridLayout(page);
    int row = 0;
    // Each tuple builds one line of the grid: a label, an edit and a "..." button that calls
    // BrowseModule for that edit. The private module goes in row 0 and the shared module in row 1.
    for (auto [edit, label, name] :
         {std::tuple{EditPrivateModule, "LabelPrivateModule", "BtnBrowsePrivate"},
          std::tuple{EditSharedModule, "LabelSharedModule", "BtnBrowseShared"}}) {
        auto* browse = Named(new QToolButton(page), name);
        browse->setText("...");
        // The lambda captures the edit pointer, so each browse button writes into its own field.
        connect(browse, &QToolButton::clicked, this, [this, edit] { BrowseModule(edit); });
        layout->addWidget(Label(page, label, edit), row, 0);
        layout->addWidget(edit, row, 1);
        layout->addWidget(browse, row, 2);
        ++row;
    }
    // After the loop row is 2, so the two check boxes take rows 2 and 3 and the group takes row 4.
    // The empty row 5 then stretches.
    layout->addWidget(CBSkipEmpty, row++, 0, 1, 3);
    layout->addWidget(CBConstStrings, row++, 0, 1, 3);
    layout->addWidget(generate, row++, 0, 1, 2);
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(1, 1);
    return page;
}
