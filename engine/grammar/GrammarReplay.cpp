#include "engine/grammar/GrammarReplay.h"

#include "engine/PasPPrint.h"

TGrammarReplay::TGrammarReplay(TPasPPrint& engine, TGrammarState& state)
    : Engine(engine),
      State(state),
      Writer(engine.Writer.SaveState()),
      Output(engine.Writer.Output),
      Reading(engine.Scanner.SaveReadingState()),
      ScannerLevel(engine.Scanner.Level()),
      FormattingOff(engine.Scanner.FormattingOff),
      Start(Capture()) {}

TGrammarReplay::~TGrammarReplay() {
    Unmute();
}

TGrammarReplay::TOutcome TGrammarReplay::Capture() const {
    const TOutputWriter& writer = Engine.Writer;
    return {State,
            writer.ErrorCount,
            writer.Checksum,
            writer.CommentCount,
            writer.ConditionalCount,
            Engine.BranchCounter,
            Engine.BranchNameRecord,
            Engine.PatternTokens,
            Engine.ScopeResults,
            Engine.TableUsage,
            Engine.LearnedSpellings};
}

bool TGrammarReplay::Possible() const {
    const TPascalScanner& scanner = Engine.Scanner;
    const TOutputWriter& writer = Engine.Writer;
    return writer.Output == Output && Output && Output->Protected() <= Writer.OutputSize &&
           scanner.Level() == ScannerLevel && !scanner.EndOfInput &&
           scanner.FormattingOff == FormattingOff && !FormattingOff;
}

void TGrammarReplay::Rewind() {
    AfterFirstPass = Capture();
    Engine.Writer.RestoreState(Writer);
    Engine.Scanner.RestoreReadingState(*Reading);
    State = Start.Grammar;
    Engine.BranchCounter = Start.BranchCounter;
    Engine.BranchNameRecord = Start.BranchNameRecord;
    Mute();
}

void TGrammarReplay::Finish() {
    TOutputWriter& writer = Engine.Writer;
    State = AfterFirstPass.Grammar;
    writer.ErrorCount = AfterFirstPass.ErrorCount;
    writer.Checksum = AfterFirstPass.Checksum;
    writer.CommentCount = AfterFirstPass.CommentCount;
    writer.ConditionalCount = AfterFirstPass.ConditionalCount;
    Engine.BranchCounter = AfterFirstPass.BranchCounter;
    Engine.BranchNameRecord = AfterFirstPass.BranchNameRecord;
    Engine.PatternTokens = AfterFirstPass.PatternTokens;
    Engine.ScopeResults = AfterFirstPass.ScopeResults;
    Engine.TableUsage = AfterFirstPass.TableUsage;
    Engine.LearnedSpellings = AfterFirstPass.LearnedSpellings;
    Unmute();
}

void TGrammarReplay::Mute() {
    if (Muted) return;
    Muted = true;
    SwapHosts();
}

void TGrammarReplay::Unmute() {
    if (!Muted) return;
    Muted = false;
    SwapHosts();
}

void TGrammarReplay::SwapHosts() {
    std::swap(WarningListbox, Engine.WarningListbox);
    std::swap(CallGraph, Engine.CallGraph);
    std::swap(Charts, Engine.Charts);
    std::swap(SymbolTree, Engine.SymbolTree);
    std::swap(Patterns, Engine.Patterns);
    std::swap(TableScanner, Engine.TableScanner);
    std::swap(Metrics, Engine.Metrics);
}
