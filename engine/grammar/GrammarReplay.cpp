/*
 * Lets a rule parse the same tokens twice. The constructor saves the writer, the output stream,
 * the scanner's reading state, level and formatting-off flag, and the starting outcome. Rewind
 * records pass 1's outcome, moves the result lists aside, restores the start and swaps null hosts
 * into the engine. Finish brings back pass 1's outcome and drops what pass 2 added to the lists.
 * Mute and Unmute are guarded by a flag, so the hosts are swapped at most once each way, and the
 * destructor always ends with the real hosts in the engine.
 */
#include "engine/grammar/GrammarReplay.h"

#include <iterator>

#include "engine/PasPPrint.h"

// Start is declared after State and the other saved members, so Capture runs once they are all
// initialized.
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
    // Keeps pass 2's additions when pass 2 never reached Finish; after Finish, ResultsAside is
    // false and this does nothing.
    PutResultsBack(true);
    Unmute();
}

namespace {

// `kept` and after it what `list` holds now, in `list`.
template <class T>
void Rejoin(std::vector<T>& kept, std::vector<T>& list, bool withSecondPass) {
    // Pass 2's entries are appended after pass 1's, so their order matches a single pass.
    if (withSecondPass)
        kept.insert(kept.end(), std::make_move_iterator(list.begin()),
                    std::make_move_iterator(list.end()));
    list = std::move(kept);
    // Clears the moved-from vector, so `kept` is reliably empty for a later Rewind.
    kept.clear();
}

void Rejoin(TLineList& kept, TLineList& list, bool withSecondPass) {
    // Same joining for the line list, through its own append.
    if (withSecondPass) kept.append(list);
    list = std::move(kept);
    kept.clear();
}

}  // namespace

void TGrammarReplay::PutResultsBack(bool withSecondPass) {
    if (!ResultsAside) return;
    ResultsAside = false;
    Rejoin(FirstPassResults.ScopeResults, Engine.ScopeResults, withSecondPass);
    Rejoin(FirstPassResults.TableUsage, Engine.TableUsage, withSecondPass);
    Rejoin(FirstPassResults.LearnedSpellings, Engine.LearnedSpellings, withSecondPass);
    // Restores the pause state that Rewind saved, so pass 2 never adds pattern tokens.
    Engine.PatternTokens.Pause(PatternTokensPaused);
}

TGrammarReplay::TOutcome TGrammarReplay::Capture() const {
    const TOutputWriter& writer = Engine.Writer;
    return {State,
            writer.ErrorCount,
            writer.Checksum,
            writer.CommentCount,
            writer.ConditionalCount,
            Engine.BranchCounter,
            Engine.BranchNameRecord};
}

bool TGrammarReplay::Possible() const {
    const TPascalScanner& scanner = Engine.Scanner;
    const TOutputWriter& writer = Engine.Writer;
    // The output's protected part must not reach past the size saved at the start. Formatting must
    // have been on at the start and still be on.
    return writer.Output == Output && Output && Output->Protected() <= Writer.OutputSize &&
           scanner.Level() == ScannerLevel && !scanner.EndOfInput &&
           scanner.FormattingOff == FormattingOff && !FormattingOff;
}

void TGrammarReplay::Rewind() {
    // Captured before anything is restored: this is what Finish brings back.
    AfterFirstPass = Capture();
    FirstPassResults = {std::move(Engine.ScopeResults), std::move(Engine.TableUsage),
                        std::move(Engine.LearnedSpellings)};
    // The moved-from lists are cleared, so pass 2 starts from empty lists.
    Engine.ScopeResults.clear();
    Engine.TableUsage.clear();
    Engine.LearnedSpellings.clear();
    PatternTokensPaused = Engine.PatternTokens.IsPaused();
    Engine.PatternTokens.Pause(true);
    ResultsAside = true;
    Engine.Writer.RestoreState(Writer);
    Engine.Scanner.RestoreReadingState(*Reading);
    State = Start.Grammar;
    Engine.BranchCounter = Start.BranchCounter;
    Engine.BranchNameRecord = Start.BranchNameRecord;
    // Muted last, after all state is restored.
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
    // Pass 2's list entries are dropped; only pass 1's remain.
    PutResultsBack(false);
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
