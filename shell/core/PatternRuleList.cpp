#include "PatternRuleList.h"

#include <algorithm>

#include "Utilities.h"

std::vector<std::string> RuleToMemoLines(const std::string& rule) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t semicolon = rule.find(';'); semicolon != std::string::npos;
         semicolon = rule.find(';', start)) {
        lines.push_back(Trim(rule.substr(start, semicolon - start)));
        start = semicolon + 1;
    }
    lines.push_back(Trim(rule.substr(start)));
    return lines;
}

std::string MemoLinesToRule(const std::vector<std::string>& lines) {
    std::string rule;
    for (std::size_t i = 0; i < lines.size(); ++i)
        rule += (i > 0 ? "; " : "") + Trim(lines[i]);
    // An empty last line leaves the rule ending in "; ": the blank goes.
    if (rule.ends_with(' ')) rule.pop_back();
    return rule;
}

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

int TPatternRuleList::StoreMemo(int selected, const std::vector<std::string>& memoLines) {
    const bool valid = selected >= 0 && selected < static_cast<int>(Rules_.size());
    const std::string rule = MemoLinesToRule(memoLines);
    if (std::ranges::all_of(memoLines, IsBlankText)) {
        return valid ? Remove(selected) : -1;
    }
    const auto listed = std::ranges::find(Rules_, rule);
    if (listed != Rules_.end()) return static_cast<int>(listed - Rules_.begin());
    if (valid) {
        Rules_[selected] = rule;
        return selected;
    }
    Rules_.push_back(rule);
    return static_cast<int>(Rules_.size()) - 1;
}

int TPatternRuleList::Remove(int row) {
    if (row < 0 || row >= static_cast<int>(Rules_.size())) return -1;
    if (Rules_.size() == 1) return row;
    Rules_.erase(Rules_.begin() + row);
    return std::min(row, static_cast<int>(Rules_.size()) - 1);
}

void TPatternRuleList::Import(const std::vector<std::string>& rules) {
    for (const std::string& rule : rules) {
        std::string text = rule;
        if (text.ends_with('\r')) text.pop_back();
        if (!IsBlankText(text) && std::ranges::find(Rules_, text) == Rules_.end())
            Rules_.push_back(text);
    }
}
