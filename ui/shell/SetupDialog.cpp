/*
 * Implements the modal options dialog. TSetupEditor makes a TFSetup on a fresh settings store,
 * fills it from a TOptionsTransfer, may show a single page alone, and on acceptance reads the
 * controls back. While the dialog is open, each change to the formatting controls reformats a
 * sample with the dialog's own engine through a trial parse. The Filling flag stops that
 * reformatting while code sets controls in bulk. Ports reach outside actions and get defaults in
 * the constructor. Read() writes some settings in place: TShellSettings, CompilerOptions, ExeDir
 * and DcuDir.
 */
#include "ui/shell/SetupDialog.h"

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
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/analyses/CodePatterns.h"
#include "engine/scanner/CompilerSymbols.h"
#include "platform/QSettingsStore.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/OutputFolders.h"
#include "shell/core/SearchPath.h"
#include "shell/core/SymbolPresets.h"
#include "shell/core/TrialParse.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/Help.h"
#include "ui/kit/NamedWidget.h"
#include "ui/shell/ExcludedUnitsDialog.h"
#include "ui/shell/PatternEditor.h"
#include "ui/shell/SetupOptionTree.h"

// Keeps the documentation sub-tab between dialogs: saved by the destructor and restored, clamped,
// by Fill().
int DocPageIndex = 0;

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Layout of the anomaly list: entries 0–5 are the checks (Settings.Anomalies[0..5]), entry 6 is
// the separator, and entry 7 onwards are rules, in Settings.AllRules order.
constexpr int kAnomalyEntries = 7;  // six checks and a blank separator
constexpr int kFirstRuleEntry = kAnomalyEntries;

// Empty pieces are dropped: "A;;B" gives {"A","B"}, "A;" gives {"A"}, and "" gives nothing.
// Without a semicolon the piece runs to the end, and start passes size() to end the loop.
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

// "out" becomes "out/"; an empty folder stays empty, so no "/" is made from nothing.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// Missing ports get defaults, so the rest of the dialog can call every port without a check.
TFSetup::TFSetup(QWidget* parent, TShellSettings& settings, ISettingsStore& key, TSetupPorts ports)
    : QDialog(parent), Settings(settings), Key(key), Ports(std::move(ports)) {
    setObjectName("TFSetup");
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
    LocalPasPPrint1.Options.Pascal_word_style = rw_lower;
    LocalPasPPrint1.Options.EmptyStatements = true;
    LocalPasPPrint1.InstrumentAction = tia_nothing;

    // Tab order must match the pages list in Retranslate() and the page numbers that ShowOnePage()
    // takes.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(BuildFormattingPage(), {});
    PageControl1->addTab(BuildDocumentationPage(), {});
    PageControl1->addTab(BuildEnvironmentPage(), {});
    PageControl1->addTab(BuildSwitchesPage(), {});
    PageControl1->addTab(BuildOtherPage(), {});
    PageControl1->addTab(BuildMultiLangPage(), {});

    LabelPageHint = Named(new QLabel(this), "LabelPageHint");
    BtnOK = Named(new QPushButton(this), "BtnOK");
    BtnCancel = Named(new QPushButton(this), "BtnCancel");
    BtnHelp = Named(new QPushButton(this), "BtnHelp");
    BtnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelPageHint, 1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Texts must exist before Retranslate() and FillAnomalies(), which read from it;
    // ConnectControls() comes last, after every control exists.
    Texts = new TFormTexts(this, "TFSetup");
    connect(Texts, &TFormTexts::retranslated, this, [this] { Retranslate(); });
    Retranslate();
    // Loads the stored symbol sets and offers each one in the symbols combo.
    History.Load(Key);
    for (const std::string& set : History.Sets())
        ComboSymbols->addItem(text(set));
    FillAnomalies();
    ConnectControls();
    resize(900, 640);
}

// Saved so that the next dialog opens on the same documentation sub-tab.
TFSetup::~TFSetup() {
    DocPageIndex = DocPages->currentIndex();
}

// Relabels the tabs, the option tree's nodes, the six anomaly checks and the function-comment
// fields. It runs at construction and after every language switch.
void TFSetup::Retranslate() {
    const char* const pages[] = {"@TabFormatting", "@TabDocumentation", "@TabEnvironment",
                                 "@TabSwitches",   "@TabOther",         "@TabMultiLang"};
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
    // Only the six checks are relabelled; the separator stays blank, and the rule entries get
    // "@rule" only when they are rebuilt.
    for (int i = 0; i < kAnomalyEntries - 1 && i < LBAnomalies->count(); ++i)
        LBAnomalies->item(i)->setText(Texts->GetText(QStringLiteral("@anomaly%1").arg(i)));
    ShowFields();
}

void TFSetup::ConnectControls() {
    connect(TVOptions, &TOptionTreeView::changed, this, [this] { FormatSample(); });
    // FormatSample() checks Filling as well; this check also keeps BtnInprise from formatting
    // halfway through its changes.
    connect(ComboIndent, &QComboBox::currentIndexChanged, this, [this] {
        if (!Filling) FormatSample();
    });
    // Only a valid width (a number of at least 10) reformats; other text waits for OK, where
    // accept() rejects it.
    connect(EditWidth, &QLineEdit::editingFinished, this, [this] {
        if (WidthValue()) FormatSample();
    });
    // Sets width 80, indent index 2, the Inprise tree states and one empty line together, then
    // formats the sample once.
    connect(BtnInprise, &QPushButton::clicked, this, [this] {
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
    // move returns the row to select in LBSelected, or -1 to keep the row that ShowFields()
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
    fieldButton(BtnAdd, [](F& f, int available, int) { return f.Select(available), -1; });
    fieldButton(BtnRemove, [](F& f, int, int selected) { return f.Deselect(selected), -1; });
    fieldButton(BtnAddAll, [](F& f, int, int) { return f.SelectAll(), -1; });
    fieldButton(BtnRemoveAll, [](F& f, int, int) { return f.DeselectAll(), -1; });
    fieldButton(BtnUp, [](F& f, int, int selected) { return f.MoveUp(selected); });
    fieldButton(BtnDown, [](F& f, int, int selected) { return f.MoveDown(selected); });
    // Moving onto row 6 jumps to row 7 when a rule entry exists; with no rules the selection stays
    // where it is.
    connect(LBAnomalies, &QListWidget::currentRowChanged, this, [this](int row) {
        // The blank separator cannot be selected: the selection moves on.
        if (row == kAnomalyEntries - 1 && row + 1 < LBAnomalies->count())
            LBAnomalies->setCurrentRow(row + 1);
    });
    // Entries 0–1, entries 3–5, and every rule entry; each button flips its range as a whole.
    connect(BtnGeneral, &QPushButton::clicked, this, [this] { ToggleAnomalies(0, 1); });
    connect(BtnScope, &QPushButton::clicked, this, [this] { ToggleAnomalies(3, 5); });
    connect(BtnPatterns, &QPushButton::clicked, this,
            [this] { ToggleAnomalies(kFirstRuleEntry, LBAnomalies->count() - 1); });
    connect(BtnAddEdit, &QPushButton::clicked, this, [this] {
        // The pattern editor changes AllRules; after a change, the rules are rebuilt with every
        // entry checked.
        if (Ports.EditPatterns(this, Settings.AllRules)) RebuildRuleEntries(true);
    });
    connect(BtnReadDOF, &QPushButton::clicked, this, [this] { ReadProjectDof(); });
    connect(BtnVCLUnits, &QPushButton::clicked, this,
            [this] { Ports.EditExcludedUnits(this, ExcludeUnits); });
    // Only the checkboxes change here; CompilerOptions takes them in Read().
    connect(BtnSwitchDefaults, &QPushButton::clicked, this, [this] {
        std::array<bool, 20> defaults{};
        for (std::size_t i = 0; i < defaults.size(); ++i)
            defaults[i] = CompilerOptions[i].Default;
        ShowSwitches(defaults);
    });
    connect(BtnResetRecent, &QPushButton::clicked, this, [this] { ResetRecentFiles(); });
    // Takes effect at once, whether the dialog is then accepted or not.
    connect(BtnResetConfirm, &QPushButton::clicked, this, [this] { Settings.ReloadFile = 2; });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Goes to the overriding accept(), which checks the width before closing.
    connect(BtnOK, &QPushButton::clicked, this, &TFSetup::accept);
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, "options_setup"); });
}

// With Filling set, the signals that this method triggers do not reformat. The sample is formatted
// once at the end.
void TFSetup::Fill(const TOptionsTransfer& values) {
    Filling = true;
    const TEngineOptions& o = values.Engine;
    // The combo's index is the indent size itself (ControlOptions() reads it back the same way),
    // clamped to 0–10.
    ComboIndent->setCurrentIndex(std::clamp(o.IndentSize, 0, 10));
    EditWidth->setText(QString::number(o.Columns));
    TVOptions->SetStates(StatesFromOptions(o));
    TVOptions->SetEmptyLines(o.Keep_EmptyLines);
    CBHeader->setChecked(o.Header);
    CBFuncInfo->setChecked(o.FuncInfo);
    CBCopyright->setChecked(o.Copyright);
    CBCommentLeft->setChecked(o.CommentLeft);
    // CRs are removed for the editor; ControlOptions() puts them back.
    MemoCopyright->setPlainText(text(o.CopyrightText).remove('\r'));
    CBFHeader->setChecked(o.FHeader);
    Fields = TFunctionCommentFields(o.FunctionCommentOrder);
    ShowFields();
    CBCommentBeginEnd->setChecked(o.CommentBeginEnd);
    // LimitComments: below 0 is unlimited, 0 is one line, above 0 is the line limit shown in the
    // spin box.
    RBUnlimited->setChecked(o.LimitComments < 0);
    RBOneLine->setChecked(o.LimitComments == 0);
    RBLimit->setChecked(o.LimitComments > 0);
    if (o.LimitComments > 0) SpinLimit->setValue(o.LimitComments);
    EditCompiler->setText(text(values.CompilerPath));
    EditLibPath->setText(text(values.LibPath));
    ComboSymbols->setEditText(text(values.CompilerSyms));
    SelectPredefined(values.PredefSyms);
    // A project's DOF file can be read only when the engine has a current project file.
    BtnReadDOF->setEnabled(!Ports.CurrentProjectFile().empty());
    EditExeDir->setText(text(ExeDir));
    EditDcuDir->setText(text(DcuDir));
    CBIgnoreVCL->setChecked(values.IgnoreVCLSource);
    // The switch boxes show CompilerOptions' current values, in the same order as the array.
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
    FillAnomalies();
    ExcludeUnits = Settings.ExcludeUnits;
    Filling = false;

    PageControl1->setCurrentIndex(0);
    // Clamped in case the saved index is out of range for this dialog.
    DocPages->setCurrentIndex(std::clamp(DocPageIndex, 0, DocPages->count() - 1));
    UpdateDependencies();
    FormatSample();
}

// Builds options from the controls on top of the sample engine's options; Read() copies only the
// fields set here.
TEngineOptions TFSetup::ControlOptions() const {
    // Options the dialog does not show keep the values it was filled with.
    TEngineOptions o = LocalPasPPrint1.Options;
    o.IndentSize = ComboIndent->currentIndex();
    // An invalid width keeps the base value instead of failing.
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

// The header blocks are switched off in the sample. The engine's own options are saved and put
// back, so the form values it was built with survive each run.
void TFSetup::FormatSample() {
    if (Filling) return;
    TEngineOptions options = ControlOptions();
    options.Header = false;
    options.FHeader = false;
    const TEngineOptions kept = LocalPasPPrint1.Options;
    LocalPasPPrint1.Options = options;
    LocalPasPPrint1.InstrumentAction = tia_nothing;
    // Warnings from the trial parse go to the error list's warning list.
    LocalPasPPrint1.WarningListbox = &FrmErrors()->warningList();
    const TTrialResult result = RunTrialParse(LocalPasPPrint1, SampleSource.toStdString());
    LocalPasPPrint1.Options = kept;
    // The end-of-file character that the engine writes after "end." is not shown.
    if (result.Succeeded) mwCustomEdit1->setText(text(result.Output).remove(QChar(26)));
}

// Surrounding spaces are ignored: " 80 " gives 80; "9", "" and "abc" give nullopt.
std::optional<int> TFSetup::WidthValue() const {
    bool ok = false;
    const int width = EditWidth->text().trimmed().toInt(&ok);
    if (!ok || width < 10) return std::nullopt;
    return width;
}

// A bad width keeps the dialog open, shows the error and returns to the formatting page with the
// cursor in the field.
void TFSetup::accept() {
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
    // The tree's states go straight onto o, the same as in ControlOptions().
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
    // UniqueEntries removes repeated path entries before the path is stored.
    values.LibPath = UniqueEntries(EditLibPath->text().toStdString());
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
    // Rule entries are matched to AllRules by position, so the list must be in AllRules order, as
    // RebuildRuleEntries() builds it.
    for (int i = kFirstRuleEntry; i < LBAnomalies->count(); ++i)
        if (LBAnomalies->item(i)->checkState() == Qt::Checked)
            Settings.EnabledRules.push_back(Settings.AllRules[i - kFirstRuleEntry]);
    Settings.ExcludeUnits = ExcludeUnits;
    // The symbols used here are added to the history, which is then saved to the dialog's store.
    History.Add(values.CompilerSyms);
    History.Save(Key);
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
    // The limit buttons depend on whether CBCommentBeginEnd is enabled as well as checked.
    const bool blocks = CBCommentBeginEnd->isEnabled() && CBCommentBeginEnd->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RBUnlimited, RBOneLine, RBLimit})
        w->setEnabled(blocks);
    SpinLimit->setEnabled(blocks && RBLimit->isChecked());
    const bool fields = CBFHeader->isChecked();
    LBAvailable->setEnabled(fields);
    LBSelected->setEnabled(fields);
    const int selectedRow = LBSelected->currentRow();
    BtnAddAll->setEnabled(fields && LBAvailable->count() > 0);
    BtnAdd->setEnabled(fields && LBAvailable->currentRow() >= 0);
    BtnRemove->setEnabled(fields && selectedRow >= 0);
    BtnRemoveAll->setEnabled(fields && LBSelected->count() > 0);
    BtnUp->setEnabled(fields && selectedRow >= 1);
    // Down needs a row below the selected one: with 3 selected fields, row 2 disables it.
    BtnDown->setEnabled(fields && selectedRow >= 0 && selectedRow + 1 < LBSelected->count());
}

// Rebuilds both field lists from Fields. Each list keeps its row, clamped to its new length (-1
// when the list is empty).
void TFSetup::ShowFields() {
    const auto show = [this](QListWidget* list, const std::vector<TFunctionCommentOptions>& items) {
        const int row = list->currentRow();
        // Blocks signals so that clearing and refilling the list do not fire row changes halfway
        // through.
        const QSignalBlocker blocker(list);
        list->clear();
        for (const TFunctionCommentOptions field : items) {
            auto* item = new QListWidgetItem(Texts->GetText(QStringLiteral("@fco%1").arg(field)));
            // The enum value is stored on the item; its text comes from "@fco<value>".
            item->setData(Qt::UserRole, static_cast<int>(field));
            list->addItem(item);
        }
        list->setCurrentRow(std::min(row, list->count() - 1));
    };
    show(LBAvailable, Fields.Available());
    show(LBSelected, Fields.Selected());
    UpdateDependencies();
}

// Six checks set from Settings.Anomalies, a separator that cannot be selected or checked, then the
// rules.
void TFSetup::FillAnomalies() {
    LBAnomalies->clear();
    for (int i = 0; i < kAnomalyEntries; ++i) {
        auto* item = new QListWidgetItem(i < kAnomalyEntries - 1
                                             ? Texts->GetText(QStringLiteral("@anomaly%1").arg(i))
                                             : QString());
        if (i < kAnomalyEntries - 1) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Settings.Anomalies[i] ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setFlags(Qt::NoItemFlags);  // the separator: no selection, no check
        }
        LBAnomalies->addItem(item);
    }
    RebuildRuleEntries(false);
}

// Deletes every entry from index 7 on and adds one entry per rule in AllRules. Each rule is
// checked when allChecked is set or the rule is in EnabledRules.
void TFSetup::RebuildRuleEntries(bool allChecked) {
    while (LBAnomalies->count() > kFirstRuleEntry)
        delete LBAnomalies->takeItem(kFirstRuleEntry);
    for (const std::string& rule : Settings.AllRules) {
        auto* item = new QListWidgetItem(Texts->GetText("@rule") + text(rule));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const bool enabled = allChecked || std::ranges::find(Settings.EnabledRules, rule) !=
                                               Settings.EnabledRules.end();
        item->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
        LBAnomalies->addItem(item);
    }
}

// The first entry decides the new state: if it is checked, the whole range is cleared; otherwise
// the whole range is checked.
void TFSetup::ToggleAnomalies(int first, int last) {
    if (first >= LBAnomalies->count() || first > last) return;
    const bool on = LBAnomalies->item(first)->checkState() != Qt::Checked;
    for (int i = first; i <= last; ++i)
        LBAnomalies->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Each predefined symbol is selected exactly when its text is in the list, so symbols not in the
// list end up unselected.
void TFSetup::SelectPredefined(const std::string& symbols) {
    const std::vector<std::string> names = SplitSymbols(symbols);
    for (int i = 0; i < LBPredef->count(); ++i) {
        QListWidgetItem* item = LBPredef->item(i);
        item->setSelected(std::ranges::find(names, item->text().toStdString()) != names.end());
    }
}

// Each selected symbol is followed by ";", e.g. "A;B;"; SplitSymbols() reads that back as
// {"A","B"}.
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

// Shows a DOF file's switches, output folders and conditionals; nothing is stored until Read().
void TFSetup::ShowDof(const TDofOptions& dof) {
    ShowSwitches(dof.Switches);
    EditExeDir->setText(text(dof.OutputDir));
    EditDcuDir->setText(text(dof.UnitOutputDir));
    ComboSymbols->setEditText(text(dof.Conditionals));
}

// Nothing happens without a current project file.
void TFSetup::ReadProjectDof() {
    const std::string project = Ports.CurrentProjectFile();
    if (project.empty()) return;
    ShowDof(Ports.ReadDof(DofFileOf(project)));
}

// An unknown preset name does nothing.
void TFSetup::ApplyPreset(const QString& name) {
    const std::span<const TSymbolPreset> presets = SymbolPresets();
    const auto preset =
        std::ranges::find_if(presets, [&](const TSymbolPreset& p) { return name == p.Name; });
    if (preset == presets.end()) return;
    // The compiler is detected from the path in the edit. When one is found, its path and library
    // path replace the edits, and a defproj.dof next to it is read.
    if (const std::optional<TFpcInstallation> found =
            Ports.DetectCompiler(EditCompiler->text().toStdString())) {
        EditCompiler->setText(text(found->Compiler));
        EditLibPath->setText(text(found->LibPath));
        const std::filesystem::path defaults =
            std::filesystem::path(found->Compiler).parent_path() / "defproj.dof";
        std::error_code error;
        // The error_code form reports problems without throwing; an unreadable folder counts as
        // "no file".
        if (std::filesystem::is_regular_file(defaults, error))
            ShowDof(Ports.ReadDof(defaults.string()));
    } else {
        // Without a detected compiler the library path is cleared; the preset's symbols are
        // selected in either case.
        EditLibPath->clear();
    }
    SelectPredefined(preset->Symbols);
}

void TFSetup::BrowseCompiler() {
    // The compiler label's text, without its "&" shortcut marker, becomes the dialog's title.
    const QString file =
        Dialogs().openFile(this, Texts->componentTexts("LabelCompiler").value(0).remove(u'&'),
                           EditCompiler->text(), Texts->GetText("@compilerfilter"));
    // A cancelled file dialog returns an empty name, which leaves the edit as it was.
    if (!file.isEmpty()) EditCompiler->setText(file);
}

void TFSetup::BrowseModule(QLineEdit* edit) {
    const QString file =
        Dialogs().openFile(this, QString(), edit->text(), Texts->GetText("@modulefilter"));
    if (!file.isEmpty()) edit->setText(file);
}

void TFSetup::ResetRecentFiles() {
    // Acts at once, whatever the dialog's outcome.
    TQSettingsStore settings;
    // Deletes History0–History20 and Defines_0–Defines_20, 21 of each.
    for (int i = 0; i <= 20; ++i) {
        settings.DeleteValue("History" + std::to_string(i));
        settings.DeleteValue("Defines_" + std::to_string(i));
    }
    Settings.History.clear();
    History = TSymbolHistory();
    Ports.ResetRecentFiles();
    Dialogs().information(this, "Information", DMStrings().GetText("@reset"));
}

// Shows one page without the tab bar or hint and shrinks the dialog by the bar's height. It then
// centres the dialog and moves it down and right by twice that height; a 24-pixel bar gives a
// 48-pixel shift.
void TFSetup::ShowOnePage(int page) {
    if (page < 0 || page >= kPageCount) return;
    PageControl1->setCurrentIndex(page);
    const int tabHeight = PageControl1->tabBar()->sizeHint().height();
    PageControl1->tabBar()->hide();
    LabelPageHint->hide();
    resize(width(), height() - tabHeight);
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft() + QPoint(2 * tabHeight, 2 * tabHeight));
    }
}

TSetupEditor::TSetupEditor(QWidget* parent, TShellSettings& settings, TSetupPorts ports)
    : Parent(parent), Settings(settings), Ports(std::move(ports)) {}

// Each call uses a new store and a new dialog. On cancel it returns false and leaves values
// unchanged; Read() runs only when the dialog is accepted.
bool TSetupEditor::Edit(TOptionsTransfer& values, std::optional<int> page) {
    TQSettingsStore key;
    TFSetup dialog(Parent, Settings, key, Ports);
    dialog.Fill(values);
    if (page) dialog.ShowOnePage(*page);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Read(values);
    return true;
}
