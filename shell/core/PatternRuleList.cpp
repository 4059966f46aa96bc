/*
 * Converts code-pattern rules between their one-line form and the editor's memo lines, and keeps
 * the editor's list free of blank and duplicate rules. StoreMemo(), Remove() and Import() edit
 * Rules_ and answer the row to select next. CreatedRule() builds a rule from a routine's tokens,
 * taking each word's spelling from a map filled by one pass over the routine's source that skips
 * comments.
 */
#include "shell/core/PatternRuleList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "engine/Utilities.h"

std::vector<std::string> RuleToMemoLines(const std::string& rule) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each ';' closes one line, and the text after the last ';' is the final line, so "A; B;"
    // gives "A", "B" and an empty line.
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
    // The blank test looks at the raw lines, not at the joined rule, because two blank lines join
    // to ";".
    if (std::ranges::all_of(memoLines, IsBlankText)) {
        return valid ? Remove(selected) : -1;
    }
    const auto listed = std::ranges::find(Rules_, rule);
    // A duplicate moves the selection to the rule's existing row instead of adding a second copy.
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
        // Lines read from a CR LF file keep their CR, so it is cut before comparing with the
        // listed rules.
        if (text.ends_with('\r')) text.pop_back();
        if (!IsBlankText(text) && std::ranges::find(Rules_, text) == Rules_.end())
            Rules_.push_back(text);
    }
}

namespace {

// Each word and quoted string of `source` outside comments, by its lower
// case, as first spelt.
std::map<std::string, std::string> Spellings(const std::string& source) {
    std::map<std::string, std::string> spellings;
    const auto isWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    for (std::size_t at = 0; at < source.size();) {
        std::size_t end = at + 1;
        const auto skipTo = [&](const char* close) {
            const std::size_t found = source.find(close, at + 1);
            at = found == std::string::npos ? source.size() : found + std::strlen(close);
        };
        if (source[at] == '{') {
            skipTo("}");
            continue;
        }
        if (source.compare(at, 2, "//") == 0) {
            skipTo("\n");
            continue;
        }
        if (source.compare(at, 2, "(*") == 0) {
            skipTo("*)");
            continue;
        }
        if (source[at] == '\'') {
            // 'it''s' is one string.
            do {
                end = source.find('\'', end);
                end = end == std::string::npos ? source.size() : end + 1;
            } while (end < source.size() && source[end] == '\'' && ++end);
        } else if (isWord(source[at])) {
            while (end < source.size() && isWord(source[end]))
                ++end;
        } else {
            ++at;
            continue;
        }
        const std::string spelt = source.substr(at, end - at);
        // emplace leaves an existing key alone, so the first spelling in the source wins.
        spellings.emplace(LowerCase(spelt), spelt);
        at = end;
    }
    return spellings;
}

}  // namespace

std::string CreatedRule(const std::vector<std::string>& tokens, const std::string& source) {
    const std::map<std::string, std::string> spellings = Spellings(source);
    std::string rule;
    // The test i + 2 < size skips the last two tokens; with seven tokens, the rule takes tokens 1
    // to 4.
    for (std::size_t i = 1; i + 2 < tokens.size(); ++i) {
        const auto spelt = spellings.find(tokens[i]);
        rule += (spelt != spellings.end() ? spelt->second : tokens[i]) + " ";
    }
    return rule;
}
