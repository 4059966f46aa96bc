#pragma once
// The pattern editor's working copy of the code-pattern rules and the memo
// form of one rule: a rule "A; B" shows as the lines "A" and "B" and is stored
// back from the lines as "A; B". A rule that would be blank is never stored.
// The editor window shows Rules() and the selected row; this class decides
// every edit.

#include <string>
#include <vector>

// The memo lines of `rule`: split at ";" (dropped), each line trimmed.
std::vector<std::string> RuleToMemoLines(const std::string& rule);
// The rule of the memo `lines`: each trimmed, joined with "; ", a trailing
// blank removed (so a final empty line leaves a final ";").
std::string MemoLinesToRule(const std::vector<std::string>& lines);
// True when `text` holds nothing but blanks, tabs and line breaks.
bool IsBlankText(const std::string& text);

// The rule "Create" makes of a routine's pattern tokens (lower case, as the
// scope check compares them): the tokens from the second ("begin" is the
// first) onward, leaving out the routine's closing "end" and ";", each
// followed by a blank, every word and string written as `source` spells it.
std::string CreatedRule(const std::vector<std::string>& tokens, const std::string& source);

class TPatternRuleList {
  public:
    explicit TPatternRuleList(std::vector<std::string> rules) : Rules_(std::move(rules)) {}

    const std::vector<std::string>& Rules() const { return Rules_; }

    // Stores the memo's rule at `selected` (-1: none). A blank memo removes
    // the selected rule (the last remaining rule stays); a rule already in the
    // list changes nothing; otherwise it replaces the selected rule or is
    // appended. Answers the row to select afterwards (-1: none).
    int StoreMemo(int selected, const std::vector<std::string>& memoLines);
    // Removes the rule at `row` while more than one rule exists; answers the
    // row to select (the same position, or the previous one at the end).
    int Remove(int row);
    // Appends every rule of `rules` that is neither blank nor listed.
    void Import(const std::vector<std::string>& rules);

  private:
    std::vector<std::string> Rules_;
};
