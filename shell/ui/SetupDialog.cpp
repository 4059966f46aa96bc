/*
 * Implements the Options > Setup dialog: six tab pages for formatting, documentation, environment,
 * compiler switches, other options and multi-language scanning, plus a read-only preview that is
 * re-formatted as the formatting controls change. TSetupEditor::Edit builds a TFSetup, calls Fill
 * with the current TOptionsTransfer, can narrow the dialog to one page, runs it modally and, on
 * acceptance, calls Read. Read copies the controls into the transfer values and writes switches,
 * anomaly flags, rules, excluded units, the symbol history and the output folders directly into
 * shared state. The Filling flag suppresses preview formatting while controls are set by code.
 */
#include "SetupDialog.h"

#include <filesystem>

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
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
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "CodePatterns.h"
#include "CompilerSymbols.h"
#include "DialogService.h"
#include "ErrorList.h"
#include "ExcludedUnitsDialog.h"
#include "FormTexts.h"
#include "Help.h"
#include "MessageCatalogue.h"
#include "NamedWidget.h"
#include "OutputFolders.h"
#include "PatternEditor.h"
#include "QSettingsStore.h"
#include "SetupOptionTree.h"
#include "TrialParse.h"

// The documentation sub-page last open. The destructor stores it and Fill restores it, so it
// carries over between dialogs for the life of the process.
int DocPageIndex = 0;

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Joined with CR LF into the preview when the dialog is built. After that, each preview format
// starts from the preview's current text, not from these lines.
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

// The symbols offered in the predefined list, in this order. Presets, Fill and Read select and
// collect them by exact, case-sensitive name.
const char* const kPredefinedSymbols[] = {
    "CONSOLE", "CPU386", "DELPHI32", "DFS_WIN32", "VER80", "VER90",   "VER93",
    "VER100",  "VER110", "VER120",   "VER130",    "WIN32", "WINDOWS",
};

struct TPreset {
    const char* Button;
    const char* Name;
    const char* Symbols;
};
// Each button selects the semicolon-separated Symbols in the predefined list. A name not in
// kPredefinedSymbols, such as DELPHI16, matches no row and so selects nothing.
constexpr TPreset kPresets[] = {
    {"BtnD1", "D1", "CPU386;DELPHI16;WINDOWS;VER80"},
    {"BtnD2", "D2", "DELPHI32;DFS_WIN32;WIN32;VER90"},
    {"BtnD3", "D3", "DELPHI32;DFS_WIN32;WIN32;VER100"},
    {"BtnD4", "D4", "DELPHI32;DFS_WIN32;WIN32;VER120"},
    {"BtnD5", "D5", "DELPHI32;DFS_WIN32;WIN32;VER130"},
    {"BtnCpp", "C++", "DELPHI32;DFS_WIN32;WIN32;VER93"},
};

// The switch check boxes by group, each named after its switch's letter.
struct TSwitchGroup {
    const char* Name;
    // Each character is matched against CompilerOptions' Letter values, case-sensitively ('h' and
    // 'H' differ), to place the box in SwitchBoxes at that option's index.
    const char* Letters;
};
constexpr TSwitchGroup kSwitchGroups[] = {
    {"GBCodeGen", "OAWU"}, {"GBSyntax", "VBXTPHJ"}, {"GBRuntime", "RIQ"},
    {"GBDebug", "DLYC"},   {"GBMessages", "hm"},
};

// The rows of LBAnomalies: rows 0–5 are the checks that map to Settings.Anomalies[0..5], row 6 is
// the blank separator, and rule rows start at row 7, one for each Settings.AllRules entry in
// order.
constexpr int kAnomalyEntries = 7;  // six checks and a blank separator
constexpr int kFirstRuleEntry = kAnomalyEntries;

// Linear search of CompilerOptions for the letter; returns its index, or -1 when it is absent.
int SwitchPosition(char letter) {
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        if (CompilerOptions[i].Letter == letter) return static_cast<int>(i);
    return -1;
}

// With a buddy, the label's shortcut key moves focus to that control.
QLabel* Label(QWidget* parent, const char* name, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(parent), name);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// Splits on ';' and drops empty pieces. Example "A;;B;" (size 5): start 0 finds ';' at 1 and adds
// "A"; start 2 finds ';' at 2 and adds nothing; start 3 finds ';' at 4 and adds "B"; start 5 finds
// no ';', clamps to 5, adds nothing and ends the loop with start 6.
std::vector<std::string> SplitSymbols(const std::string& symbols) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= symbols.size()) {
        const std::size_t semicolon = std::min(symbols.find(';', start), symbols.size());
        if (semicolon > start) names.push_back(symbols.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    return names;
}

std::string WithSlash(std::string folder) {
    // An empty folder stays empty instead of becoming "/"; for example "out" becomes "out/".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

TFSetup::TFSetup(QWidget* parent, TShellSettings& settings, ISettingsStore& key, TSetupPorts ports)
    : QDialog(parent), Settings(settings), Key(key), Ports(std::move(ports)) {
    setObjectName("TFSetup");
    // Unset ports get defaults: no current project, a no-op recent-files reset, and the standard
    // pattern editor, unit exclusion, compiler detection and DOF reader. Later code calls every
    // port without a null check.
    if (!Ports.CurrentProjectFile) Ports.CurrentProjectFile = [] { return std::string(); };
    if (!Ports.ResetRecentFiles) Ports.ResetRecentFiles = [] {};
    if (!Ports.EditPatterns) Ports.EditPatterns = RunPatternEditor;
    if (!Ports.EditExcludedUnits) Ports.EditExcludedUnits = RunExcludeUnits;
    if (!Ports.DetectCompiler)
        Ports.DetectCompiler = [](const std::string& compiler) {
            return DetectFreePascal(compiler, TFpcEnvironment::Current());
        };
    if (!Ports.ReadDof) Ports.ReadDof = ReadDofFile;

    // The sample engine's own form values.
    LocalPasPPrint1.Options.IndentSize = 2;
    // ControlOptions starts from LocalPasPPrint1.Options, so options the dialog does not show take
    // these values in the preview.
    LocalPasPPrint1.Options.Pascal_word_style = rw_lower;
    LocalPasPPrint1.Options.EmptyStatements = true;
    LocalPasPPrint1.InstrumentAction = tia_nothing;

    // The order of addTab fixes the page indexes that Retranslate and ShowOnePage use: 0
    // Formatting, 1 Documentation, 2 Environment, 3 Switches, 4 Other, 5 Multi-language.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(BuildFormattingPage(), {});
    PageControl1->addTab(BuildDocumentationPage(), {});
    PageControl1->addTab(BuildEnvironmentPage(), {});
    PageControl1->addTab(BuildSwitchesPage(), {});
    PageControl1->addTab(BuildOtherPage(), {});
    PageControl1->addTab(BuildMultiLangPage(), {});

    LabelPageHint = Label(this, "LabelPageHint");
    BtnOK = Named(new QPushButton(this), "BtnOK");
    BtnCancel = Named(new QPushButton(this), "BtnCancel");
    BtnHelp = Named(new QPushButton(this), "BtnHelp");
    BtnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelPageHint);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Retranslate needs every page built because it sets tab, node and field texts. It runs once
    // now and again each time the form texts are retranslated.
    Texts = new TFormTexts(this, "TFSetup");
    connect(Texts, &TFormTexts::retranslated, this, [this] { Retranslate(); });
    Retranslate();
    // The saved symbol sets fill the combo's drop-down list; the edit text itself is set later by
    // Fill.
    History.Load(Key);
    for (const std::string& set : History.Sets())
        ComboSymbols->addItem(text(set));
    FillAnomalies();
    // Connected only after the initial setup, so none of the control changes above triggers a
    // preview format.
    ConnectControls();
    resize(900, 640);
}

TFSetup::~TFSetup() {
    // Stores the documentation sub-page for the next dialog.
    DocPageIndex = DocPages->currentIndex();
}

QWidget* TFSetup::BuildFormattingPage() {
    auto* page = new QWidget;
    ComboIndent = Named(new QComboBox(page), "ComboIndent");
    // Row i holds the text of i, so currentIndex equals the indent size both in Fill and in
    // ControlOptions.
    for (int i = 0; i <= 10; ++i)
        ComboIndent->addItem(QString::number(i));
    EditWidth = Named(new QLineEdit(page), "EditWidth");
    EditWidth->setMaximumWidth(60);
    BtnInprise = Named(new QPushButton(page), "BtnInprise");
    TVOptions = new TOptionTreeView(page);
    mwCustomEdit1 = Named(new QsciScintilla(page), "mwCustomEdit1");
    auto* lexer = new QsciLexerPascal(mwCustomEdit1);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setFont(fixed);
    mwCustomEdit1->setLexer(lexer);
    // The preview is read-only and has both margins set to zero width; only FormatSample changes
    // its text.
    mwCustomEdit1->setReadOnly(true);
    mwCustomEdit1->setMarginWidth(0, 0);
    mwCustomEdit1->setMarginWidth(1, 0);
    QString sample;
    for (const char* line : kSampleLines)
        sample += QString::fromLatin1(line) + "\r\n";
    mwCustomEdit1->setText(sample);

    auto* top = new QHBoxLayout;
    top->addWidget(Label(page, "LabelIndent", ComboIndent));
    top->addWidget(ComboIndent);
    top->addSpacing(12);
    top->addWidget(Label(page, "LabelWidth", EditWidth));
    top->addWidget(EditWidth);
    top->addStretch();
    top->addWidget(BtnInprise);
    auto* split = new QHBoxLayout;
    split->addWidget(TVOptions, 5);
    split->addWidget(mwCustomEdit1, 4);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(split);
    return page;
}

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
    const auto button = [page](const char* name, const QString& caption) {
        auto* made = Named(new QPushButton(caption, page), name);
        made->setMaximumWidth(48);
        return made;
    };
    BtnAddAll = button("BtnAddAll", ">>");
    BtnAdd = button("BtnAdd", ">");
    BtnRemove = button("BtnRemove", "<");
    BtnRemoveAll = button("BtnRemoveAll", "<<");
    // Up and Down reorder the selected function-comment fields.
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
    RBUnlimited = Named(new QRadioButton(page), "RBUnlimited");
    RBOneLine = Named(new QRadioButton(page), "RBOneLine");
    RBLimit = Named(new QRadioButton(page), "RBLimit");
    SpinLimit = Named(new QSpinBox(page), "SpinLimit");
    // Range 5–9999. The spin box shows 40 until Fill finds a positive limit.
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
    connect(browse, &QToolButton::clicked, this, [this] { BrowseCompiler(); });
    EditLibPath = Named(new QLineEdit(page), "EditLibPath");
    ComboSymbols = Named(new QComboBox(page), "ComboSymbols");
    ComboSymbols->setEditable(true);
    ComboSymbols->setInsertPolicy(QComboBox::NoInsert);
    LBPredef = Named(new QListWidget(page), "LBPredef");
    // Several symbols can be selected at once; the selection is the value that Read collects
    // through SelectedPredefined.
    LBPredef->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* symbol : kPredefinedSymbols)
        LBPredef->addItem(symbol);
    auto* presets = new QHBoxLayout;
    for (const TPreset& preset : kPresets) {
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
    layout->setColumnStretch(1, 1);
    return page;
}

QWidget* TFSetup::BuildSwitchesPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    int column = 0;
    int row = 0;
    for (const TSwitchGroup& group : kSwitchGroups) {
        auto* box = Named(new QGroupBox(page), group.Name);
        auto* boxLayout = new QVBoxLayout(box);
        // Steps through the group's letters up to the terminating zero. Each box is stored at its
        // switch's CompilerOptions index, which Read and ShowSwitches use to address it.
        for (const char* letter = group.Letters; *letter; ++letter) {
            const int position = SwitchPosition(*letter);
            auto* check = new QCheckBox(box);
            check->setObjectName(QStringLiteral("CBSwitch") + QChar(*letter));
            SwitchBoxes[position] = check;
            boxLayout->addWidget(check);
        }
        boxLayout->addStretch();
        layout->addWidget(box, row, column);
        // Three groups per row: the five groups fill row 0 with three boxes and row 1 with two,
        // leaving row 1, column 2 for the defaults button placed below.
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
    RBBlockLevel = Named(new QRadioButton(instrument), "RBBlockLevel");
    RBFunctionLevel = Named(new QRadioButton(instrument), "RBFunctionLevel");
    auto* instrumentLayout = new QVBoxLayout(instrument);
    instrumentLayout->addWidget(RBBlockLevel);
    instrumentLayout->addWidget(RBFunctionLevel);
    auto* resolution = Named(new QGroupBox(page), "GBResolution");
    SliderResolution = Named(new QSlider(Qt::Horizontal, resolution), "SliderResolution");
    // Five positions, 0–4, taken as ProfilerRes in Fill and Read.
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
    // The length limits come from TShellSettings, so typed names cannot be longer than those
    // constants.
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
    // Both module edits get a browse button that calls BrowseModule with that edit; they take rows
    // 0 and 1.
    for (auto [edit, label, name] :
         {std::tuple{EditPrivateModule, "LabelPrivateModule", "BtnBrowsePrivate"},
          std::tuple{EditSharedModule, "LabelSharedModule", "BtnBrowseShared"}}) {
        auto* browse = Named(new QToolButton(page), name);
        browse->setText("...");
        connect(browse, &QToolButton::clicked, this, [this, edit] { BrowseModule(edit); });
        layout->addWidget(Label(page, label, edit), row, 0);
        layout->addWidget(edit, row, 1);
        layout->addWidget(browse, row, 2);
        ++row;
    }
    // The rows after the module edits are 2, 3 and 4; row 5 then takes the extra height.
    layout->addWidget(CBSkipEmpty, row++, 0, 1, 3);
    layout->addWidget(CBConstStrings, row++, 0, 1, 3);
    layout->addWidget(generate, row++, 0, 1, 2);
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

void TFSetup::Retranslate() {
    const char* const pages[] = {"@TabFormatting", "@TabDocumentation", "@TabEnvironment",
                                 "@TabSwitches",   "@TabOther",         "@TabMultiLang"};
    // Tab texts in the same order as the constructor's addTab calls.
    for (int i = 0; i < kPageCount; ++i)
        PageControl1->setTabText(i, Texts->GetText(pages[i]));
    const char* const docPages[] = {"@TabHeader", "@TabFunctions", "@TabBlocks", "@TabAnomalies"};
    for (int i = 0; i < 4; ++i)
        DocPages->setTabText(i, Texts->GetText(docPages[i]));
    std::array<QString, kOptionNodeCount> nodes;
    for (int i = 0; i < kOptionNodeCount; ++i)
        nodes[i] = Texts->GetText(i == 16 ? QStringLiteral("@2NLbetween")
                                          : QStringLiteral("@tv%1").arg(i));
    TVOptions->SetTexts(nodes);
    // Only the six check rows are renamed, and only those that exist; during construction this
    // runs before FillAnomalies, when the list is still empty. Rule rows keep their text.
    for (int i = 0; i < kAnomalyEntries - 1 && i < LBAnomalies->count(); ++i)
        LBAnomalies->item(i)->setText(Texts->GetText(QStringLiteral("@anomaly%1").arg(i)));
    // The field lists are rebuilt so their items get the new texts.
    ShowFields();
}

void TFSetup::ConnectControls() {
    // Tree changes always ask for a format; FormatSample itself returns while Filling is set.
    connect(TVOptions, &TOptionTreeView::changed, this, [this] { FormatSample(); });
    // Index changes made by Fill or by the preset button are skipped; those paths format once when
    // they finish.
    connect(ComboIndent, &QComboBox::currentIndexChanged, this, [this] {
        if (!Filling) FormatSample();
    });
    // A width that is not a number or is below 10 leaves the preview as it is.
    connect(EditWidth, &QLineEdit::editingFinished, this, [this] {
        if (WidthValue()) FormatSample();
    });
    connect(BtnInprise, &QPushButton::clicked, this, [this] {
        // Filling blocks a format for each control; the preset sets width 80, index 2 (indent 2)
        // and one kept empty line, then formats once.
        Filling = true;
        EditWidth->setText("80");
        ComboIndent->setCurrentIndex(2);
        TVOptions->SetStates(InpriseStyleStates());
        TVOptions->SetEmptyLines(1);
        Filling = false;
        FormatSample();
    });
    for (QCheckBox* check : {CBHeader, CBCopyright, CBCommentBeginEnd, CBFHeader})
        connect(check, &QCheckBox::toggled, this, [this] { UpdateDependencies(); });
    connect(RBLimit, &QRadioButton::toggled, this, [this] { UpdateDependencies(); });
    connect(LBAvailable, &QListWidget::currentRowChanged, this, [this] { UpdateDependencies(); });
    connect(LBSelected, &QListWidget::currentRowChanged, this, [this] { UpdateDependencies(); });
    // The six field buttons share one handler: `move` gets the current rows of both lists, changes
    // Fields and returns the row to select in the selected list, or -1 to keep the row ShowFields
    // restores.
    const auto fieldButton = [this](QPushButton* button, auto move) {
        connect(button, &QPushButton::clicked, this, [this, move] {
            const int available = LBAvailable->currentRow();
            const int selected = LBSelected->currentRow();
            const int current = move(Fields, available, selected);
            ShowFields();
            if (current >= 0) LBSelected->setCurrentRow(current);
        });
    };
    using F = TFunctionCommentFields;
    // A comma expression: the action runs, then -1 is returned.
    fieldButton(BtnAdd, [](F& f, int available, int) { return f.Select(available), -1; });
    fieldButton(BtnRemove, [](F& f, int, int selected) { return f.Deselect(selected), -1; });
    fieldButton(BtnAddAll, [](F& f, int, int) { return f.SelectAll(), -1; });
    fieldButton(BtnRemoveAll, [](F& f, int, int) { return f.DeselectAll(), -1; });
    // Up and Down return the field's new row, so the selection follows the moved field.
    fieldButton(BtnUp, [](F& f, int, int selected) { return f.MoveUp(selected); });
    fieldButton(BtnDown, [](F& f, int, int selected) { return f.MoveDown(selected); });
    connect(LBAnomalies, &QListWidget::currentRowChanged, this, [this](int row) {
        // The blank separator cannot be selected: the selection moves on.
        if (row == kAnomalyEntries - 1 && row + 1 < LBAnomalies->count())
            LBAnomalies->setCurrentRow(row + 1);
    });
    // General toggles rows 0–1 and Scope rows 3–5; row 2 belongs to neither button.
    connect(BtnGeneral, &QPushButton::clicked, this, [this] { ToggleAnomalies(0, 1); });
    connect(BtnScope, &QPushButton::clicked, this, [this] { ToggleAnomalies(3, 5); });
    // Rule rows run from row 7 to the last row. With no rules, row 7 does not exist and
    // ToggleAnomalies returns without change.
    connect(BtnPatterns, &QPushButton::clicked, this,
            [this] { ToggleAnomalies(kFirstRuleEntry, LBAnomalies->count() - 1); });
    connect(BtnAddEdit, &QPushButton::clicked, this, [this] {
        // When the pattern editor reports a change, the rule rows are rebuilt with every rule
        // checked.
        if (Ports.EditPatterns(this, Settings.AllRules)) RebuildRuleEntries(true);
    });
    connect(BtnReadDOF, &QPushButton::clicked, this, [this] { ReadProjectDof(); });
    connect(BtnVCLUnits, &QPushButton::clicked, this,
            [this] { Ports.EditExcludedUnits(this, ExcludeUnits); });
    connect(BtnSwitchDefaults, &QPushButton::clicked, this, [this] {
        // Twenty entries, read from CompilerOptions[0..19].Default, are shown without changing
        // CompilerOptions; Read stores them only if the dialog is accepted.
        std::array<bool, 20> defaults{};
        for (std::size_t i = 0; i < defaults.size(); ++i)
            defaults[i] = CompilerOptions[i].Default;
        ShowSwitches(defaults);
    });
    connect(BtnResetRecent, &QPushButton::clicked, this, [this] { ResetRecentFiles(); });
    // Written to the shared settings at once, even if the dialog is later cancelled.
    connect(BtnResetConfirm, &QPushButton::clicked, this, [this] { Settings.ReloadFile = 2; });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK goes to the overriding accept, which checks the width before the dialog closes.
    connect(BtnOK, &QPushButton::clicked, this, &TFSetup::accept);
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, "options_setup"); });
}

void TFSetup::Fill(const TOptionsTransfer& values) {
    Filling = true;
    const TEngineOptions& o = values.Engine;
    // An indent size out of range shows as the nearest end; for example 12 shows as 10 and -1 as
    // 0.
    ComboIndent->setCurrentIndex(std::clamp(o.IndentSize, 0, 10));
    EditWidth->setText(QString::number(o.Columns));
    TVOptions->SetStates(StatesFromOptions(o));
    TVOptions->SetEmptyLines(o.Keep_EmptyLines);
    CBHeader->setChecked(o.Header);
    CBFuncInfo->setChecked(o.FuncInfo);
    CBCopyright->setChecked(o.Copyright);
    CBCommentLeft->setChecked(o.CommentLeft);
    // The memo holds LF lines; ControlOptions turns them back into CR LF.
    MemoCopyright->setPlainText(text(o.CopyrightText).remove('\r'));
    CBFHeader->setChecked(o.FHeader);
    Fields = TFunctionCommentFields(o.FunctionCommentOrder);
    ShowFields();
    CBCommentBeginEnd->setChecked(o.CommentBeginEnd);
    // Below 0 means unlimited, 0 means one line, and a positive value is the limit. The spin box
    // keeps its last value when the limit is not positive.
    RBUnlimited->setChecked(o.LimitComments < 0);
    RBOneLine->setChecked(o.LimitComments == 0);
    RBLimit->setChecked(o.LimitComments > 0);
    if (o.LimitComments > 0) SpinLimit->setValue(o.LimitComments);
    EditCompiler->setText(text(values.CompilerPath));
    EditLibPath->setText(text(values.LibPath));
    ComboSymbols->setEditText(text(values.CompilerSyms));
    SelectPredefined(values.PredefSyms);
    // Reading the project's DOF file needs a current project.
    BtnReadDOF->setEnabled(!Ports.CurrentProjectFile().empty());
    // The output folders come from ExeDir and DcuDir, not from the transfer values; Read writes
    // them back directly.
    EditExeDir->setText(text(ExeDir));
    EditDcuDir->setText(text(DcuDir));
    CBIgnoreVCL->setChecked(values.IgnoreVCLSource);
    // The switch boxes show the current CompilerOptions values, not the defaults.
    std::array<bool, 20> switches{};
    for (std::size_t i = 0; i < switches.size(); ++i)
        switches[i] = CompilerOptions[i].Value;
    ShowSwitches(switches);
    (o.InstrumentType == 1 ? RBFunctionLevel : RBBlockLevel)->setChecked(true);
    SliderResolution->setValue(values.ProfilerRes);
    CBScanImpl->setChecked(values.ScanImpl);
    CBZipDFM->setChecked(values.ZipDFM);
    CBShowComp->setChecked(values.ShowComp);
    CBTakeProjects->setChecked(values.TakeProjects);
    EditUserShort->setText(text(values.UserNameShort));
    EditUserLong->setText(text(values.UserNameLong));
    (o.OverwritePAS ? RBOverwrite : RBResults)->setChecked(true);
    EditPrivateModule->setText(text(values.PrivateStringsModule));
    EditSharedModule->setText(text(values.SharedStringsModule));
    CBSkipEmpty->setChecked(o.ScanSkipEmpty);
    CBConstStrings->setChecked(o.ScanConstStrings);
    (o.GenerateStringConstants ? RBGenText : RBGenNumbers)->setChecked(true);
    // The anomaly and rule rows are rebuilt from Settings on every Fill.
    FillAnomalies();
    ExcludeUnits = Settings.ExcludeUnits;
    Filling = false;

    PageControl1->setCurrentIndex(0);
    // The dialog always opens on the first page. The remembered sub-page is clamped, so a stored
    // index beyond the last tab shows the last tab.
    DocPages->setCurrentIndex(std::clamp(DocPageIndex, 0, DocPages->count() - 1));
    UpdateDependencies();
    FormatSample();
}

TEngineOptions TFSetup::ControlOptions() const {
    // Options the dialog does not show keep the values it was filled with.
    TEngineOptions o = LocalPasPPrint1.Options;
    o.IndentSize = ComboIndent->currentIndex();
    // An invalid width keeps the base's Columns.
    if (const std::optional<int> width = WidthValue()) o.Columns = *width;
    ApplyStates(TVOptions->States(), o);
    o.Keep_EmptyLines = static_cast<std::uint8_t>(TVOptions->EmptyLines());
    o.Header = CBHeader->isChecked();
    o.FuncInfo = CBFuncInfo->isChecked();
    o.Copyright = CBCopyright->isChecked();
    o.CommentLeft = CBCommentLeft->isChecked();
    // The comment blocks keep their lines in the engine's CR LF convention.
    o.CopyrightText = MemoCopyright->toPlainText().replace('\n', "\r\n").toStdString();
    o.FHeader = CBFHeader->isChecked();
    o.FunctionCommentOrder = Fields.Order();
    o.CommentBeginEnd = CBCommentBeginEnd->isChecked();
    // Mirrors Fill's mapping: unlimited gives -1, one line gives 0, otherwise the spin value.
    o.LimitComments = RBUnlimited->isChecked() ? -1
                      : RBOneLine->isChecked() ? 0
                                               : SpinLimit->value();
    o.InstrumentType = RBFunctionLevel->isChecked() ? 1 : 0;
    o.OverwritePAS = RBOverwrite->isChecked();
    o.ScanSkipEmpty = CBSkipEmpty->isChecked();
    o.ScanConstStrings = CBConstStrings->isChecked();
    o.GenerateStringConstants = RBGenText->isChecked();
    return o;
}

void TFSetup::FormatSample() {
    if (Filling) return;
    // The preview always formats with Header and FHeader off, whatever those boxes say.
    TEngineOptions options = ControlOptions();
    options.Header = false;
    options.FHeader = false;
    // The engine's options are restored afterwards, so the next ControlOptions call starts from
    // the constructor's values again.
    const TEngineOptions kept = LocalPasPPrint1.Options;
    LocalPasPPrint1.Options = options;
    LocalPasPPrint1.InstrumentAction = tia_nothing;
    LocalPasPPrint1.WarningListbox = &FrmErrors()->warningList();
    // The input is the preview's current text, so each format works on the result of the previous
    // one.
    const TTrialResult result = RunTrialParse(LocalPasPPrint1, mwCustomEdit1->text().toStdString());
    LocalPasPPrint1.Options = kept;
    // The end-of-file character that the engine writes after "end." is not shown.
    if (result.Succeeded) mwCustomEdit1->setText(text(result.Output).remove(QChar(26)));
}

std::optional<int> TFSetup::WidthValue() const {
    bool ok = false;
    const int width = EditWidth->text().trimmed().toInt(&ok);
    // The text is trimmed before it is parsed; for example " 72 " gives 72, while "9" or "abc"
    // give nullopt.
    if (!ok || width < 10) return std::nullopt;
    return width;
}

void TFSetup::accept() {
    // A bad width keeps the dialog open, shows an error and puts focus on the width field on the
    // first page.
    if (!WidthValue()) {
        Dialogs().error(this, DMStrings().GetText("@error"), Texts->GetText("@badwidth"));
        PageControl1->setCurrentIndex(0);
        EditWidth->setFocus();
        return;
    }
    QDialog::accept();
}

void TFSetup::Read(TOptionsTransfer& values) {
    TEngineOptions& o = values.Engine;
    const TEngineOptions shown = ControlOptions();
    // Only what the dialog shows changes; every other option keeps its value.
    o.IndentSize = shown.IndentSize;
    o.Columns = shown.Columns;
    // The tree states are applied to `o` itself, so every option the tree controls reaches the
    // transfer, not only those copied below.
    ApplyStates(TVOptions->States(), o);
    o.Keep_EmptyLines = shown.Keep_EmptyLines;
    o.Header = shown.Header;
    o.FuncInfo = shown.FuncInfo;
    o.Copyright = shown.Copyright;
    o.CommentLeft = shown.CommentLeft;
    o.CopyrightText = shown.CopyrightText;
    o.FHeader = shown.FHeader;
    o.FunctionCommentOrder = shown.FunctionCommentOrder;
    o.CommentBeginEnd = shown.CommentBeginEnd;
    o.LimitComments = shown.LimitComments;
    o.InstrumentType = shown.InstrumentType;
    o.OverwritePAS = shown.OverwritePAS;
    o.ScanSkipEmpty = shown.ScanSkipEmpty;
    o.ScanConstStrings = shown.ScanConstStrings;
    o.GenerateStringConstants = shown.GenerateStringConstants;
    values.CompilerPath = EditCompiler->text().toStdString();
    values.LibPath = EditLibPath->text().toStdString();
    values.CompilerSyms = ComboSymbols->currentText().toStdString();
    values.PredefSyms = SelectedPredefined();
    values.IgnoreVCLSource = CBIgnoreVCL->isChecked();
    values.ProfilerRes = SliderResolution->value();
    values.ScanImpl = CBScanImpl->isChecked();
    values.ZipDFM = CBZipDFM->isChecked();
    values.ShowComp = CBShowComp->isChecked();
    values.TakeProjects = CBTakeProjects->isChecked();
    values.UserNameShort = EditUserShort->text().toStdString();
    values.UserNameLong = EditUserLong->text().toStdString();
    values.PrivateStringsModule = EditPrivateModule->text().toStdString();
    values.SharedStringsModule = EditSharedModule->text().toStdString();

    // The settings the dialog edits in place.
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        CompilerOptions[i].Value = SwitchBoxes[i]->isChecked();
    for (int i = 0; i < kAnomalyEntries - 1; ++i)
        Settings.Anomalies[i] = LBAnomalies->item(i)->checkState() == Qt::Checked;
    Settings.EnabledRules.clear();
    // Rule row i maps to AllRules[i - 7]; for example row 9 is AllRules[2]. EnabledRules is
    // rebuilt in AllRules order.
    for (int i = kFirstRuleEntry; i < LBAnomalies->count(); ++i)
        if (LBAnomalies->item(i)->checkState() == Qt::Checked)
            Settings.EnabledRules.push_back(Settings.AllRules[i - kFirstRuleEntry]);
    Settings.ExcludeUnits = ExcludeUnits;
    // The symbol set is added to the history and saved at once under the store given to the
    // constructor.
    History.Add(values.CompilerSyms);
    History.Save(Key);
    // Both folders get a trailing slash unless they are empty.
    ExeDir = WithSlash(EditExeDir->text().toStdString());
    DcuDir = WithSlash(EditDcuDir->text().toStdString());
}

void TFSetup::UpdateDependencies() {
    const bool header = CBHeader->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CBFuncInfo, CBCopyright})
        w->setEnabled(header);
    const bool copyright = header && CBCopyright->isChecked();
    MemoCopyright->setEnabled(copyright);
    CBCommentLeft->setEnabled(copyright);
    const bool blocks = CBCommentBeginEnd->isEnabled() && CBCommentBeginEnd->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RBUnlimited, RBOneLine, RBLimit})
        w->setEnabled(blocks);
    // The limit spin box is enabled only when block comments are on and the limit option is
    // chosen.
    SpinLimit->setEnabled(blocks && RBLimit->isChecked());
    const bool fields = CBFHeader->isChecked();
    LBAvailable->setEnabled(fields);
    LBSelected->setEnabled(fields);
    const int selectedRow = LBSelected->currentRow();
    BtnAddAll->setEnabled(fields && LBAvailable->count() > 0);
    BtnAdd->setEnabled(fields && LBAvailable->currentRow() >= 0);
    BtnRemove->setEnabled(fields && selectedRow >= 0);
    BtnRemoveAll->setEnabled(fields && LBSelected->count() > 0);
    // Up needs a row above the current one and Down a row below it.
    BtnUp->setEnabled(fields && selectedRow >= 1);
    BtnDown->setEnabled(fields && selectedRow >= 0 && selectedRow + 1 < LBSelected->count());
}

void TFSetup::ShowFields() {
    const auto show = [this](QListWidget* list, const std::vector<TFunctionCommentOptions>& items) {
        const int row = list->currentRow();
        // Signals are blocked while the list is refilled, so the currentRowChanged handlers do not
        // run midway; UpdateDependencies runs once at the end.
        const QSignalBlocker blocker(list);
        list->clear();
        for (const TFunctionCommentOptions field : items) {
            auto* item = new QListWidgetItem(Texts->GetText(QStringLiteral("@fco%1").arg(field)));
            // The field's enum value is stored with the item.
            item->setData(Qt::UserRole, static_cast<int>(field));
            list->addItem(item);
        }
        // The previous row is kept, clamped to the new length; for example row 3 in a list that
        // now has two items becomes row 1, and an empty list gets -1.
        list->setCurrentRow(std::min(row, list->count() - 1));
    };
    show(LBAvailable, Fields.Available());
    show(LBSelected, Fields.Selected());
    UpdateDependencies();
}

void TFSetup::FillAnomalies() {
    LBAnomalies->clear();
    for (int i = 0; i < kAnomalyEntries; ++i) {
        auto* item = new QListWidgetItem(i < kAnomalyEntries - 1
                                             ? Texts->GetText(QStringLiteral("@anomaly%1").arg(i))
                                             : QString());
        if (i < kAnomalyEntries - 1) {
            // The six check rows are selectable and can be checked by the user.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Settings.Anomalies[i] ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(Qt::NoItemFlags);  // the separator: no selection, no check
        }
        LBAnomalies->addItem(item);
    }
    // Rule rows are checked according to Settings.EnabledRules.
    RebuildRuleEntries(false);
}

void TFSetup::RebuildRuleEntries(bool allChecked) {
    // Removes every rule row and keeps the seven fixed rows.
    while (LBAnomalies->count() > kFirstRuleEntry)
        delete LBAnomalies->takeItem(kFirstRuleEntry);
    for (const std::string& rule : Settings.AllRules) {
        auto* item = new QListWidgetItem(Texts->GetText("@rule") + text(rule));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // With allChecked every rule is checked; otherwise only rules listed in EnabledRules are.
        const bool enabled = allChecked || std::ranges::find(Settings.EnabledRules, rule) !=
                                               Settings.EnabledRules.end();
        item->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
        LBAnomalies->addItem(item);
    }
}

void TFSetup::ToggleAnomalies(int first, int last) {
    if (first >= LBAnomalies->count() || first > last) return;
    // The first row decides: if it is unchecked, the whole range is checked; otherwise the whole
    // range is unchecked.
    const bool on = LBAnomalies->item(first)->checkState() != Qt::Checked;
    for (int i = first; i <= last; ++i)
        LBAnomalies->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFSetup::SelectPredefined(const std::string& symbols) {
    const std::vector<std::string> names = SplitSymbols(symbols);
    for (int i = 0; i < LBPredef->count(); ++i) {
        QListWidgetItem* item = LBPredef->item(i);
        // A row is selected only when its text exactly matches one of the names.
        item->setSelected(std::ranges::find(names, item->text().toStdString()) != names.end());
    }
}

std::string TFSetup::SelectedPredefined() const {
    std::string symbols;
    for (int i = 0; i < LBPredef->count(); ++i)
        if (LBPredef->item(i)->isSelected())
            symbols += LBPredef->item(i)->text().toStdString() + ";";
    return symbols;
}

void TFSetup::ShowSwitches(const std::array<bool, 20>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        SwitchBoxes[i]->setChecked(values[i]);
}

// DOF values replace the shown switches, folders and conditional symbols; nothing is stored until
// Read.
void TFSetup::ShowDof(const TDofOptions& dof) {
    ShowSwitches(dof.Switches);
    EditExeDir->setText(text(dof.OutputDir));
    EditDcuDir->setText(text(dof.UnitOutputDir));
    ComboSymbols->setEditText(text(dof.Conditionals));
}

void TFSetup::ReadProjectDof() {
    const std::string project = Ports.CurrentProjectFile();
    // Without a current project nothing is read.
    if (project.empty()) return;
    ShowDof(Ports.ReadDof(DofFileOf(project)));
}

void TFSetup::ApplyPreset(const QString& name) {
    const auto preset =
        std::ranges::find_if(kPresets, [&](const TPreset& p) { return name == p.Name; });
    if (preset == std::end(kPresets)) return;
    // The detector gets the typed compiler path. On success the compiler and library fields are
    // filled, and a defproj.dof next to the compiler is read if one exists. On failure only the
    // library path is cleared.
    if (const std::optional<TFpcInstallation> found =
            Ports.DetectCompiler(EditCompiler->text().toStdString())) {
        EditCompiler->setText(text(found->Compiler));
        EditLibPath->setText(text(found->LibPath));
        const std::filesystem::path defaults =
            std::filesystem::path(found->Compiler).parent_path() / "defproj.dof";
        // The error_code overload returns false for a missing or unreadable path instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(defaults, error))
            ShowDof(Ports.ReadDof(defaults.string()));
    } else {
        EditLibPath->clear();
    }
    // The preset's symbols are selected whether or not a compiler was found.
    SelectPredefined(preset->Symbols);
}

void TFSetup::BrowseCompiler() {
    const QString file =
        Dialogs().openFile(this, Texts->componentTexts("LabelCompiler").value(0).remove(u'&'),
                           EditCompiler->text(), Texts->GetText("@compilerfilter"));
    if (!file.isEmpty()) EditCompiler->setText(file);
}

void TFSetup::BrowseModule(QLineEdit* edit) {
    const QString file =
        Dialogs().openFile(this, QString(), edit->text(), Texts->GetText("@modulefilter"));
    if (!file.isEmpty()) edit->setText(file);
}

void TFSetup::ResetRecentFiles() {
    // Acts at once, whatever the dialog's outcome.
    QSettings settings;
    // Removes the keys History0 to History20 and Defines_0 to Defines_20 from the default
    // QSettings.
    for (int i = 0; i <= 20; ++i) {
        settings.remove(QStringLiteral("History%1").arg(i));
        settings.remove(QStringLiteral("Defines_%1").arg(i));
    }
    Settings.History.clear();
    // The in-memory history is emptied as well, so a later Read saves only the sets added after
    // the reset.
    History = TSymbolHistory();
    Ports.ResetRecentFiles();
    Dialogs().information(this, "Information", DMStrings().GetText("@reset"));
}

void TFSetup::ShowOnePage(int page) {
    if (page < 0 || page >= kPageCount) return;
    PageControl1->setCurrentIndex(page);
    // The tab bar's height is measured before the bar is hidden, and the dialog shrinks by that
    // amount.
    const int tabHeight = PageControl1->tabBar()->sizeHint().height();
    PageControl1->tabBar()->hide();
    LabelPageHint->hide();
    resize(width(), height() - tabHeight);
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry();
        // The dialog is centred on the screen's available area, then moved right and down by twice
        // the tab height; for example a 24-pixel tab bar gives 48 pixels each way.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft() + QPoint(2 * tabHeight, 2 * tabHeight));
    }
}

TSetupEditor::TSetupEditor(QWidget* parent, TShellSettings& settings, TSetupPorts ports)
    : Parent(parent), Settings(settings), Ports(std::move(ports)) {}

// A fresh store and dialog are made for each edit. On cancel `values` is left untouched, while the
// actions that take effect at once, such as the resets, stay done.
bool TSetupEditor::Edit(TOptionsTransfer& values, std::optional<int> page) {
    TQSettingsStore key;
    TFSetup dialog(Parent, Settings, key, Ports);
    dialog.Fill(values);
    if (page) dialog.ShowOnePage(*page);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Read(values);
    return true;
}
