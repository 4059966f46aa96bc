#pragma once
// The options dialog `TFSetup`: every formatter option, the documentation
// options, the environment (compiler, library path, symbols, folders), the 20
// compiler switches, the other options and the string extraction, in six
// pages. The Options command fills it from a TOptionsTransfer (Fill), shows it
// modally and, only when it is closed with OK, reads it back (Read): the
// transfer's values, and in place the anomaly set, the enabled rules, the
// compiler switch table, the symbol history, ExeDir and DcuDir. Cancel writes
// no setting; only the two reset buttons and the pattern editor's own OK act
// at once.
//
// The sample on the "Formatting" page is formatted from its original text by
// the dialog's own engine (LocalPasPPrint1) after every change of a layout
// option; that engine never
// saves options, learns no spelling and leaves no file behind (TrialParse.h).
// OK is refused, with a message, while the width is no number of 10 or more.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "engine/PasPPrint.h"
#include "shell/core/DofFile.h"
#include "shell/core/FpcDetection.h"
#include "shell/core/FunctionCommentFields.h"
#include "shell/core/OptionsTransfer.h"
#include "shell/core/ShellSettings.h"
#include "shell/core/SymbolHistory.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QsciScintilla;
class TFormTexts;
class TOptionTreeView;

// What the dialog needs from the rest of the program; each has a default that
// works without a main window.
struct TSetupPorts {
    // The current project file (".dpr"), empty while none is open.
    std::function<std::string()> CurrentProjectFile;
    // Empties and disables the main window's recent-files menu.
    std::function<void()> ResetRecentFiles;
    // The code-pattern editor on `rules`; true when closed with OK.
    std::function<bool(QWidget* parent, std::vector<std::string>& rules)> EditPatterns;
    // The excluded-units dialog on `units`; true when closed with OK.
    std::function<bool(QWidget* parent, std::string& units)> EditExcludedUnits;
    // Finds the compiler (the current compiler path given).
    std::function<std::optional<TFpcInstallation>(const std::string&)> DetectCompiler;
    // Reads a project options file.
    std::function<TDofOptions(const std::string& file)> ReadDof;
};

// The index of the Documentation tab's page shown last.
extern int DocPageIndex;

class TFSetup : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kPageCount = 6;

    // `key` holds the symbol history ("Defines_0" ...).
    TFSetup(QWidget* parent, TShellSettings& settings, ISettingsStore& key, TSetupPorts ports);
    ~TFSetup() override;

    // Shows `values` and the settings the dialog edits in place.
    void Fill(const TOptionsTransfer& values);
    // Shows page `page` alone (hides the tab strip and the page hint).
    void ShowOnePage(int page);
    // After OK: the controls into `values`, the in-place settings written.
    void Read(TOptionsTransfer& values);

    // The formatter options as the controls show them now.
    TEngineOptions ControlOptions() const;
    // Formats the sample with the controls' options.
    void FormatSample();
    // Applies a preset of the Environment page ("D1", "D2", "D3", "D4", "D5", "C++").
    void ApplyPreset(const QString& name);

    QTabWidget* PageControl1;
    QTabWidget* DocPages;
    TOptionTreeView* TVOptions;
    QComboBox* ComboIndent;
    QLineEdit* EditWidth;
    QPushButton* BtnInprise;
    QsciScintilla* mwCustomEdit1;
    // The sample as written, which every formatting starts from (never the
    // last output, which earlier options have already changed).
    QString SampleSource;
    QCheckBox *CBHeader, *CBFuncInfo, *CBCopyright, *CBCommentLeft;
    QPlainTextEdit* MemoCopyright;
    QCheckBox* CBFHeader;
    QListWidget *LBAvailable, *LBSelected;
    QPushButton *BtnAddAll, *BtnAdd, *BtnRemove, *BtnRemoveAll, *BtnUp, *BtnDown;
    QCheckBox* CBCommentBeginEnd;
    QRadioButton *RBUnlimited, *RBOneLine, *RBLimit;
    QSpinBox* SpinLimit;
    QListWidget* LBAnomalies;
    QPushButton *BtnGeneral, *BtnScope, *BtnPatterns, *BtnAddEdit;
    QLineEdit *EditCompiler, *EditLibPath, *EditExeDir, *EditDcuDir;
    QComboBox* ComboSymbols;
    QListWidget* LBPredef;
    QPushButton* BtnReadDOF;
    QCheckBox* CBIgnoreVCL;
    QPushButton* BtnVCLUnits;
    std::array<QCheckBox*, 20> SwitchBoxes{};  // by position in CompilerOptions
    QPushButton* BtnSwitchDefaults;
    QRadioButton *RBBlockLevel, *RBFunctionLevel;
    QSlider* SliderResolution;
    QCheckBox *CBScanImpl, *CBZipDFM, *CBShowComp, *CBTakeProjects;
    QPushButton *BtnResetRecent, *BtnResetConfirm;
    QLineEdit *EditUserShort, *EditUserLong;
    QRadioButton *RBOverwrite, *RBResults;
    QLineEdit *EditPrivateModule, *EditSharedModule;
    QCheckBox *CBSkipEmpty, *CBConstStrings;
    QRadioButton *RBGenNumbers, *RBGenText;
    QLabel* LabelPageHint;
    QPushButton *BtnOK, *BtnCancel, *BtnHelp;

    TPasPPrint LocalPasPPrint1;

  public slots:
    void accept() override;

  private:
    QWidget* BuildFormattingPage();
    QWidget* BuildDocumentationPage();
    QWidget* BuildHeaderPage();
    QWidget* BuildFunctionsPage();
    QWidget* BuildBlocksPage();
    QWidget* BuildAnomaliesPage();
    QWidget* BuildEnvironmentPage();
    QWidget* BuildSwitchesPage();
    QWidget* BuildOtherPage();
    QWidget* BuildMultiLangPage();
    void ConnectControls();
    void Retranslate();

    void UpdateDependencies();
    void ShowFields();
    void FillAnomalies();
    void RebuildRuleEntries(bool allChecked);
    void ToggleAnomalies(int first, int last);
    void SelectPredefined(const std::string& symbols);
    std::string SelectedPredefined() const;
    void ShowSwitches(const std::array<bool, 20>& values);
    void ShowDof(const TDofOptions& dof);
    void ReadProjectDof();
    void BrowseCompiler();
    void BrowseModule(QLineEdit* edit);
    void ResetRecentFiles();
    std::optional<int> WidthValue() const;

    TShellSettings& Settings;
    ISettingsStore& Key;
    TSetupPorts Ports;
    TFormTexts* Texts;
    TSymbolHistory History;
    TFunctionCommentFields Fields{TFunctionCommentOrder{}};
    // The excluded units as "List of VCL units.." left them; taken on OK.
    std::string ExcludeUnits;
    bool Filling = false;
};

// The Options command's editor: a TFSetup made for each use.
class TSetupEditor : public IOptionsEditor {
  public:
    TSetupEditor(QWidget* parent, TShellSettings& settings, TSetupPorts ports = {});
    bool Edit(TOptionsTransfer& values, std::optional<int> page) override;

  private:
    QWidget* Parent;
    TShellSettings& Settings;
    TSetupPorts Ports;
};
