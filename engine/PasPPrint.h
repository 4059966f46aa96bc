#pragma once
// The source engine: one parse of one Object Pascal file per ParserExecute().
//
// Owns the scanner, the output writer and every formatting option. What a
// parse does is chosen by InstrumentAction; the grammar (attached in Grammar)
// reads the options and the action from here and writes through Writer.
//
// Caller protocol:
// 1. SetFileName() with the source file; set InstrumentAction.
// 2. For tia_instrument: SetFirstRoutineNumber() with the highest branch
//    number handed out so far; the unit's branches are numbered from one above.
// 3. Optionally set Options and attach hosts (all may stay null).
// 4. ParserExecute(): true only when no error was counted and the output was
//    put in place (never for tia_package). A read-only source in overwrite
//    mode and file errors while the output is put in place reach the caller as
//    exceptions; everything the grammar raises is counted as an error.
// 5. Read the results: OutFile, ErrorCount(), BranchCounter, the result lists.
//
// The grammar attached at construction is the Object Pascal grammar
// (PascalGrammar), and the probes, the table-usage scanner, the code
// patterns, the symbol tree and the string extraction are the engine's own
// (TInstrumentation, TTableUsageScanner, TCodePatterns, TSymbolTree,
// TStringExtraction);
// tests may attach others.
//
// Options are read from and written to SettingsStore only on request
// (LoadOptions/SaveOptions); the destructor saves them only when
// PersistOptions is set, so sample and trial engines never overwrite the
// user's settings.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/EngineOptions.h"
#include "engine/EngineTypes.h"
#include "engine/LineList.h"
#include "engine/SettingsStore.h"
#include "engine/SummaryLines.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/analyses/StringExtraction.h"
#include "engine/analyses/TableUsageScanner.h"
#include "engine/grammar/FunctionDefinitionBlock.h"
#include "engine/grammar/Instrumentation.h"
#include "engine/grammar/PackageSections.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/symbols/SymbolDefinitionBlocks.h"
#include "engine/symbols/SymbolTree.h"
#include "engine/writer/OutputWriter.h"

// Orders names as Pascal compares them: the case of the letters A to Z does not
// count (as in SameText).
struct TNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return NoCaseLess(a, b); }
};

class TPasPPrint {
  public:
    TPasPPrint();
    ~TPasPPrint();
    TPasPPrint(const TPasPPrint&) = delete;
    TPasPPrint& operator=(const TPasPPrint&) = delete;

    // --- The parse --------------------------------------------------------
    TIA InstrumentAction = tia_nothing;
    // Only a format and the charts lay out comment blocks (the routines' and
    // the file header), which alone read the routine records, summary lines
    // and complexity warnings: other parses keep none of them.
    bool LaysOutCommentBlocks() const {
        return InstrumentAction == tia_nothing || InstrumentAction == tia_structo;
    }
    TEngineOptions Options;
    TOutputWriter Writer;  // before Scanner: the scanner is built with it as its client
    TPascalScanner Scanner;
    // The grammar run by ParserExecute over the whole file.
    std::function<void(TPasPPrint&)> Grammar;

    // Runs one parse; see the caller protocol above. Throws std::logic_error
    // when no grammar is attached.
    bool ParserExecute();
    // Gives back what the last parse kept for its output alone (the routines'
    // records, the declaration runs, the summary and warning lines, the last
    // routine's pattern tokens), which a unit of many routines or one long
    // routine makes large. The next parse starts without them
    // anyway; a server calls this once a request is answered.
    void ReleaseParseRecords();

    // The source file (the scanner's file name).
    const std::string& FileName() const { return Scanner.FileName(); }
    void SetFileName(const std::string& name);

    // --- Hosts (all optional) ---------------------------------------------
    IWarningList* WarningListbox = nullptr;
    IProgressHost* Progress = nullptr;  // the progress bar and the stop button
    IProjectHost* ProjectHost = nullptr;
    IIncludeReload* IncludeReload = nullptr;
    IChartSink* Charts = nullptr;
    ICallGraphSink* CallGraph = nullptr;
    IMetricsStore* Metrics = nullptr;
    ISymbolTree* SymbolTree = &OwnSymbols;
    ICodePatterns* Patterns = &OwnPatterns;
    ITableUsageScanner* TableScanner = &OwnTableScanner;
    IStringExtraction* Strings = &OwnStrings;
    IInstrumentation* Probes = &OwnProbes;
    ISettingsStore* SettingsStore = nullptr;

    // The scope checks that are on, by element of the options dialog's
    // anomaly set (1: overridden method without inherited call, 5: identifier
    // declared more than once, ...).
    std::bitset<8> Anomalies;

    // --- Options in the settings store ------------------------------------
    bool PersistOptions = false;  // the destructor saves the options
    // Records the program's full path as "Installed" (for the IDE plug-in),
    // then reads every stored option. Nothing happens without a store.
    void LoadOptions();
    void SaveOptions() const;
    // Called by the owner once the engine is set up: loads the options.
    void Loaded() { LoadOptions(); }

    // --- Branch numbers -----------------------------------------------------
    // The highest branch number handed out before this unit (negative: 0).
    void SetFirstRoutineNumber(int number) { FirstRoutine = std::max(number, 0); }
    int FirstRoutineNumber() const { return FirstRoutine; }
    int BranchCounter = 0;  // the last branch number handed out

    // The stop button's handler: asks for confirmation; on yes the running
    // parse ends at its next token with "Parsing interrupted by user.".
    void ConfirmStop();
    bool StopRequested = false;

    // --- Results of the last parse ------------------------------------------
    int ErrorCount() const { return Writer.ErrorCount; }
    std::string OutFile;
    // The file whose lines Writer.OutputLine counts while the grammar runs:
    // OutFile, or the output of the include file being read. A finding names
    // this file with that line.
    std::string OutputFileNow() const;
    // The source's folder (with "/") when the output was redirected to the
    // results folder; empty when the source is rewritten in place.
    std::string SourceFolder;
    bool RuntimeUnitInUses = false;
    bool ParsingProjectFile = false;
    bool ExtendsUses = false;  // the action adds a unit to the uses clause
    // The source files of the used units, each with the output line (from 1)
    // of its entry; sorted, a unit named twice is kept once.
    std::map<std::string, int, TNoCaseLess> UsedUnits;
    std::vector<std::string> ComplexityWarnings;
    // Under tia_package: where the parsed unit's sections and used units are
    // appended (owned by the caller); nothing is collected while it is null.
    TCombinedSections* PackageSections = nullptr;
    TSummaryLines SummaryLines;
    // The scope-check and table-usage lines collect over the parses of a job:
    // the command that starts the job empties them.
    TLineList ScopeResults;
    std::vector<std::string> TableUsage;
    // Under tia_checkscope: the code tokens of the routine being read.
    TPatternTokenList PatternTokens;
    // When LearnSpellings is on, pairs (spelling in the source, stored spelling)
    // of identifiers written differently from the dictionary. LearnSpellings
    // holds for one parse.
    bool LearnSpellings = false;
    std::vector<std::pair<std::string, std::string>> LearnedSpellings;
    TSymbolDefinitionBlockList DefinitionBlocks;
    // One block per measured routine, in the order of the text; read by the
    // comment-block pass. A block stays where it is while later ones are added.
    std::deque<TFunctionDefinitionBlock> FunctionDefinitions;
    // Totals of the unit's routines.
    struct TUnitMetrics {
        int Lines = 0;          // lines of all measured routines
        int RoutineCount = 0;   // measured routines
        int MaxComplexity = 0;  // of any routine
        int MaxNesting = 0;     // deepest nesting of structured statements
        int MaxLines = 0;       // of any routine
    } UnitMetrics;

    // --- Further state --------------------------------------------------------
    std::uint8_t LabelLanguage = 0;  // labels of comment blocks: 0 English, 1 German
    // The language data modules (form files) of tia_multilang: the
    // project-specific and the shared one, and the one the next parse extends.
    std::string PrivateStringsModule;
    std::string SharedStringsModule;
    std::string StringsModuleFile;

    // The branch-name file "__n_.qv" (records of BranchNameRecordSize bytes).
    // A tia_instrument parse works on its content in memory; the file is
    // replaced only when the parse succeeds.
    static constexpr int BranchNameRecordSize = 98;
    std::string BranchNameFileName;
    std::optional<std::string> BranchNames;  // the content, during a tia_instrument parse
    bool BranchNamesChanged = false;
    // The unit's symbol file, made by the grammar; written with the output.
    std::optional<TSymbolFileBytes> PendingSymbolFile;
    std::string BranchNameRecord;  // a blank record: 96 blanks and CR LF

    // Called through the writer when the scanner finished an include's output:
    // it is kept and put in place when the parse succeeds.
    void IncludeOutputFinished(std::unique_ptr<TMyStream> output, const std::string& target,
                               const std::string& includeFile, const TFileVersion& read);

  private:
    TInstrumentation OwnProbes;                 // attached as Probes at construction
    TTableUsageScanner OwnTableScanner{*this};  // attached as TableScanner at construction
    TCodePatterns OwnPatterns;                  // attached as Patterns at construction
    TSymbolTree OwnSymbols{*this};              // attached as SymbolTree at construction
    TStringExtraction OwnStrings{*this};        // attached as Strings at construction
    // An include output waiting for the end of the parse.
    struct TIncludeOutput {
        std::unique_ptr<TMyStream> Output;
        std::string Target;  // the file it replaces
        bool InPlace;        // Target is the include file itself, not a copy in the results folder
        TFileVersion Read;   // the version of the include that was read
    };
    // The steps of ParserExecute, in order.
    void ResetParseState();
    void ChooseOutputFile();
    void OpenFirstPass();
    void OpenBranchNameFile();
    void BeginProgress();
    void RunGrammar();
    void FinishFirstPass();
    void PutOutputInPlace();
    void WriteSymbolFile();
    void WriteBranchNames();
    void UpdateProject();
    void CommitIncludes();
    void WriteInclude(const TIncludeOutput& include, std::string_view bytes);
    void EndParse();

    static std::string BlankBranchNameRecord();

    int FirstRoutine = 0;
    std::unique_ptr<TMyStream> FirstPass;
    // Convention and byte-order mark of the source, for the final file.
    TLineBreakStyle OutputLineBreaks = TLineBreakStyle::CrLf;
    bool OutputHasBom = false;
    TFileVersion SourceVersion;  // the version of the source that was read
    bool ChartsLent = false;     // Charts was told that the parse started
    std::vector<TIncludeOutput> IncludeOutputs;
};
