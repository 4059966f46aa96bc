#pragma once
// Lets a rule parse the same tokens twice and keep the text of the second pass
// with the side effects of the first: the layout of right-aligned case labels
// needs the widths of all labels before the first branch is written.
//
// Contract: construct before pass 1; after pass 1 ask Possible(); when true,
// Rewind() puts the output, the writer, the scanner and the grammar state back
// to the start and mutes every host (warning list, call graph, charts, symbol
// tree, patterns, table usage, metrics) for pass 2; Finish() after pass 2 puts
// back the counters, results and branch numbers that pass 1 left, so nothing
// is counted or reported twice. The destructor unmutes in every case. The
// result lists, which grow with the unit, are moved aside for pass 2 rather
// than copied, and no pattern token is added during pass 2.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/LineList.h"
#include "engine/grammar/GrammarState.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/writer/OutputWriter.h"

class TPasPPrint;

class TGrammarReplay {
  public:
    TGrammarReplay(TPasPPrint& engine, TGrammarState& state);
    ~TGrammarReplay();
    TGrammarReplay(const TGrammarReplay&) = delete;
    TGrammarReplay& operator=(const TGrammarReplay&) = delete;

    // The scanner is still in the same file and nothing was copied raw into
    // the output since the start (excluded code, formatting-off text).
    bool Possible() const;
    void Rewind();
    void Finish();

  private:
    // What pass 1 leaves behind and pass 2 must not change.
    struct TOutcome {
        TGrammarState Grammar;
        int ErrorCount = 0, Checksum = 0, CommentCount = 0, ConditionalCount = 0;
        int BranchCounter = 0;
        std::string BranchNameRecord;
    };
    // The lists pass 1 added to, kept aside while pass 2 runs.
    struct TResults {
        TLineList ScopeResults;
        std::vector<std::string> TableUsage;
        std::vector<std::pair<std::string, std::string>> LearnedSpellings;
    };
    TOutcome Capture() const;
    // Puts the kept lists back; `withSecondPass`: what pass 2 added stays after them.
    void PutResultsBack(bool withSecondPass);
    void Mute();
    void Unmute();
    // Exchanges the engine's hosts with the ones kept here (null while not muted).
    void SwapHosts();

    TPasPPrint& Engine;
    TGrammarState& State;
    TOutputWriter::TSavedState Writer;
    TMyStream* Output;
    std::shared_ptr<const TPascalScanner::TReadingState> Reading;
    int ScannerLevel;
    bool FormattingOff;
    TOutcome Start, AfterFirstPass;
    TResults FirstPassResults;
    bool ResultsAside = false;
    bool PatternTokensPaused = false;
    bool Muted = false;
    // The hosts while muted.
    IWarningList* WarningListbox = nullptr;
    ICallGraphSink* CallGraph = nullptr;
    IChartSink* Charts = nullptr;
    ISymbolTree* SymbolTree = nullptr;
    ICodePatterns* Patterns = nullptr;
    ITableUsageScanner* TableScanner = nullptr;
    IMetricsStore* Metrics = nullptr;
};
