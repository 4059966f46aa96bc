#pragma once
// User-defined code patterns: short sequences of statements that belong
// together in a routine (open, use, close a file). Under tia_checkscope the
// grammar hands every routine's tokens to TCodePatterns::CheckAllRules, which
// matches each rule of EnabledRules against them and reports the patterns that
// are present but incomplete. Owns the rule syntax, the matching and the two
// statistics counters; the rule lists are filled by their owners (settings,
// options dialog, pattern editor, see CodePatternRules.h).
//
// A rule is one line: words (with alternatives "Reset|Rewrite"), quoted texts,
// placeholders "@0".."@9", ":=" and the punctuation ";", "(", ")"; ";" ends a
// statement. A pattern counts as found when at least half of its words matched;
// a rule without any word is never found.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"

// Every rule text, in the user's order.
extern std::vector<std::string> AllRules;
// The enabled rule texts; a rule is enabled when its text is in this list.
extern std::vector<std::string> EnabledRules;

// Patterns found and patterns found but incomplete since ResetPatternStatistic.
extern std::int32_t PatternsFound;
extern std::int32_t PatternsDamaged;

// Splits `rule` into its rule tokens (replacing the contents of `tokens`) and
// returns the number of words (words and quoted texts).
int SplitRule(const std::string& rule, std::vector<std::string>& tokens);

void ResetPatternStatistic();
// Adds an empty line and the line with both counters.
void DumpPatternStatistic(TLineList& lines);

class TCodePatterns : public ICodePatterns {
  public:
    // Matches every rule of EnabledRules against `tokens` (every code token of
    // one routine once, in lower case, with its output line; a ";" also where
    // a statement ends without one) and adds the report of every incomplete
    // pattern to `results`.
    void CheckAllRules(const std::string& displayFile, const TPatternTokenList& tokens,
                       TLineList& results) override;
};
