#pragma once
// The rules that every formatting must keep, checked without the engine's own
// reading of Pascal: the corpus test, the formatter's fuzz target and the
// replay of the fuzz findings hold the engine to them.
//
// - Tokens kept: the output holds the source's tokens (OracleTokens), comments
//   and directives included, in order. The only differences allowed are what
//   the options change: the letter case of words; the generated comment
//   blocks; the end-of-file mark after "end."; a ";" that an empty statement
//   drops (one that stands before another ";", before end, except, finally,
//   initialization or finalization, or after a label's ":" or a begin); under be_add
//   begin/end pairs added, under be_remove pairs and their ";" removed, as
//   many begin as end each time, and each pair on one side of every
//   conditional region (every branch of a region begins and ends with as many
//   pairs changed as the region began with), so that no configuration the
//   directives select gets a begin without its end.
// - No blank at a line end: a line may end in a blank only inside a comment
//   (the comment's text goes on in the next line) or in text that the
//   formatting-off marker keeps as written. Excluded code is laid out too.
// - Rerun identical: formatting a fresh copy of the outputs (the unit and the
//   include files it read) again, with the same options and dictionary, gives
//   the same bytes for every file.
//
// CheckFormatting only reads the tree it is given and writes below its work
// folder: outputs go to a results folder there (OverwritePAS stays off), and
// include files are looked up only beside the files that name them (the
// library path is empty while it runs).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineOptions.h"

// A named set of options: the engine's defaults (generated comment blocks
// included) changed by Apply.
struct TOracleOptionSet {
    const char* Name;
    void (*Apply)(TEngineOptions&);
};

// Defaults, be_add, be_remove, 40 columns, and be_remove with empty
// statements kept (the option "remove empty statements" off).
std::span<const TOracleOptionSet> OracleOptionSets();
// The engine's defaults changed by `set`.
TEngineOptions OptionsOf(const TOracleOptionSet& set);

// What the tokens rule finds wrong in `output` formatted from `source` under
// `options`; empty when the output keeps the tokens. Each entry names the
// lines of both texts.
std::vector<std::string> TokenFaults(std::string_view source, std::string_view output,
                                     const TEngineOptions& options);
// The numbers of the output lines that end in a blank against the rule above.
std::vector<std::size_t> BlankEndedLines(std::string_view output);
// The first few of them as faults.
std::vector<std::string> TrailingBlankFaults(std::string_view output);
// The conditional directives that stand after code on their line in `source`
// (after a routine heading, a declaration, a statement) but in `output`
// neither on that code's line nor on the line directly after it: such a
// directive reads as belonging to what follows it. The n-th directive of
// the output is the n-th of the source (tokens are kept).
std::size_t DirectivesMovedOffTheirLine(std::string_view source, std::string_view output);

struct TOracleReport {
    bool Formatted = false;           // the first run ended without error
    std::vector<std::string> Faults;  // every broken rule, one line each, naming its file
    std::size_t FilesCompared = 0;    // outputs held against their sources
    std::size_t TokensCompared = 0;   // source tokens of those outputs
    std::size_t LinesChecked = 0;     // output lines checked for trailing blanks
    std::size_t BlankLineEnds = 0;    // of those, the lines that end in a blank
    std::size_t DirectivesMoved = 0;  // directives moved off their line (see above)
    std::size_t Reruns = 0;           // second runs that gave the same bytes
};

// Told of each run of the engine that CheckFormatting makes (the first and
// the second), before it starts and after it ended: a caller that guards
// against a hang limits these runs, not the checks around them.
class IEngineRunWatch {
  public:
    virtual ~IEngineRunWatch() = default;
    virtual void RunStarts() {}
    virtual void RunEnded() {}
};

// Formats `unitFile` (below `treeRoot`, which holds it and the include files
// it needs) under `set` with generated-block dates fixed, then checks every
// rule on the unit's output and on each include output. `workFolder` must be
// an empty folder (with a trailing "/"). A parse that reports an error must
// write nothing; that alone is no fault. Each text is read into tokens once
// for all the rules. `watch`, when given, sees each run of the engine.
TOracleReport CheckFormatting(const std::string& treeRoot, const std::string& unitFile,
                              const TOracleOptionSet& set, const std::string& workFolder,
                              IEngineRunWatch* watch = nullptr);
