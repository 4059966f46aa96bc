#include "engine/analyses/CodePatterns.h"
#include "engine/writer/PatternTokenLines.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "engine/Trace.h"
#include "engine/Utilities.h"

std::vector<std::string> AllRules;
std::vector<std::string> EnabledRules;
std::int32_t PatternsFound = 0;
std::int32_t PatternsDamaged = 0;

namespace {

using TPosition = TPatternTokenList::TPosition;

// "@1" to "@9"; a lone "@" is Pascal's address operator.
bool IsPlaceholder(const std::string& token) {
    return token.size() == 2 && token[0] == '@' &&
           std::isdigit(static_cast<unsigned char>(token[1]));
}

bool IsWordStart(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '\'';
}

bool IsNameStart(char ch) {
    return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_';
}

// An identifier or a literal of the code, which a placeholder may stand for.
bool IsIdentifierOrLiteral(std::string_view token) {
    return !token.empty() && IsWordStart(token[0]);
}

// True when `code` is one of the alternatives of `ruleToken` (without regard to
// case); `alternative` is then that alternative as the rule writes it.
bool MatchAlternative(const std::string& ruleToken, std::string_view code,
                      std::string& alternative) {
    for (std::size_t start = 0;;) {
        std::size_t bar = ruleToken.find('|', start);
        if (bar == std::string::npos) bar = ruleToken.size();
        alternative = ruleToken.substr(start, bar - start);
        if (SameText(alternative, code)) return true;
        if (bar == ruleToken.size()) return false;
        start = bar + 1;
    }
}

// `number` right-aligned in four places.
std::string Padded(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%4d", number);
    return buffer;
}

// The pattern text of a report: tokens of a statement joined by blanks, one
// statement per line.
class TPatternText {
  public:
    void Append(const std::string& token) {
        if (LineDone) {
            Lines.emplace_back();
            LineDone = false;
        }
        std::string& line = Lines.back();
        if (token != ";" && !line.empty()) line += ' ';
        line += token;
        LineDone = token == ";";
    }
    std::vector<std::string> Lines;

  private:
    bool LineDone = true;
};

// One rule matched against one routine.
class TRuleMatch {
  public:
    TRuleMatch(const std::string& file, const TPatternTokenList& code) : File(file), Code(code) {}

    void Run(const std::string& rule, TLineList& results) {
        const int words = SplitRule(rule, Rule);
        for (std::size_t i = 0; i < Rule.size();)
            i = MatchToken(i);
        const bool found = words > 0 && 2 * Matched >= words;
        if (!found) return;
        ++PatternsFound;
        if (Missing == 0) return;
        ++PatternsDamaged;
        results.emplace_back();
        results.push_back(File + ", lines " + std::to_string(FirstLine) + " - " +
                          std::to_string(LastLine) + ", Incomplete Code Pattern");
        for (const std::string& line : Pattern.Lines)
            results.push_back("     " + line);
        for (const std::string& problem : Problems)
            results.push_back(problem);
    }

  private:
    // Where matching goes back to when an assignment's source is not the one
    // the rule wants; the report text goes back too, so a pattern reads as
    // the rule once however many assignments were tried.
    struct TBacktrackPoint {
        std::size_t Token = 0;
        char Digit = '0';
        int Missing = 0;
        int Matched = 0;
        TPatternText Pattern;
        std::size_t Problems = 0;
    };

    const std::string& File;
    const TPatternTokenList& Code;
    std::vector<std::string> Rule;
    // Placeholder digit -> the bound code token, a text of the token list: a
    // literal may be as large as its unit.
    std::map<char, std::string_view> Values;
    char Digit = '0';
    TPosition Position;  // the next code token to examine
    int Missing = 0;
    int Matched = 0;
    TBacktrackPoint Backtrack;
    int FirstLine = -1, LastLine = -1;
    TPatternText Pattern;
    std::vector<std::string> Problems;

    // A placeholder at rule token `i` may take code token `j` only when a
    // neighbouring rule token that is no placeholder equals the neighbouring
    // code token exactly.
    bool Anchored(std::size_t i, const TPosition& at) const {
        std::string_view neighbour;
        if (i + 1 < Rule.size() && !IsPlaceholder(Rule[i + 1]) && Code.Following(at, neighbour) &&
            Rule[i + 1] == neighbour)
            return true;
        return i > 0 && !IsPlaceholder(Rule[i - 1]) && Code.Before(at, neighbour) &&
               Rule[i - 1] == neighbour;
    }

    // Some code token from Position on may end the scan for rule token `i`:
    // a token of one of its alternatives, for a placeholder a token of the
    // rule token before or after it (or the token before Position is one),
    // and after ":=" the first token. A rule word that the rest of the
    // routine lacks is thus known to be missing without reading it through.
    bool CanStop(std::size_t i) const {
        const std::string& t = Rule[i];
        if (i > 0 && Rule[i - 1] == ":=" && IsNameStart(t[0])) return true;
        for (std::size_t start = 0;;) {
            std::size_t bar = t.find('|', start);
            if (bar == std::string::npos) bar = t.size();
            if (Code.OccursFrom(Position, LowerCase(t.substr(start, bar - start)))) return true;
            if (bar == t.size()) break;
            start = bar + 1;
        }
        if (!IsPlaceholder(t)) return false;
        if (i + 1 < Rule.size() && !IsPlaceholder(Rule[i + 1]) &&
            Code.OccursFrom(Position, Rule[i + 1]))
            return true;
        return i > 0 && !IsPlaceholder(Rule[i - 1]) &&
               (Code.OccursFrom(Position, Rule[i - 1]) || Code.PreviousIs(Position, Rule[i - 1]));
    }

    // Matches rule token `i`; returns the index of the rule token to match next.
    std::size_t MatchToken(std::size_t i) {
        const std::string& t = Rule[i];
        const bool placeholder = IsPlaceholder(t);
        if (placeholder) Digit = t.size() == 2 ? t[1] : '0';
        bool counted = false;
        std::string shown = t;
        TPatternTokenList::TToken token;
        const bool canStop = CanStop(i);
        if (!canStop) {
            // The scan would read on to the routine's end: only the line of
            // its last token remains of it.
            TPosition next;
            if (Code.Read(Position, token, next)) {
                LastLine = Code.LastLine();
                if (i == 0) FirstLine = LastLine;
            }
        }
        for (TPosition at = Position, next; canStop && Code.Read(at, token, next); at = next) {
            const std::string_view c = token.Text;
            LastLine = token.Line;
            if (i == 0) FirstLine = LastLine;
            if (placeholder && IsIdentifierOrLiteral(c)) {
                if (!Anchored(i, at)) continue;
                counted = Bind(t, c, token.Line, i);
                Position = next;
                break;
            }
            std::string alternative;
            const bool isAlternative = MatchAlternative(t, c, alternative);
            if (i > 0 && Rule[i - 1] == ":=" && IsNameStart(t[0]) && !isAlternative) {
                // The assignment's source is not the one the rule wants: the
                // placeholder bound before it was the wrong one.
                Values[Backtrack.Digit] = {};
                Missing = Backtrack.Missing;
                Matched = Backtrack.Matched;
                Pattern = Backtrack.Pattern;
                Problems.resize(Backtrack.Problems);
                Position = next;
                return Backtrack.Token;
            }
            if (isAlternative) {
                counted = true;
                shown = alternative;
                if (!alternative.empty() && IsWordStart(alternative[0])) ++Matched;
                Position = next;
                break;
            }
        }
        Pattern.Append(shown);
        if (!counted) {
            ++Missing;
            if (!placeholder) Problems.push_back(File + ", missing:   " + t);
        }
        return i + 1;
    }

    // Binds or checks the placeholder `t` against code token `c`; true when it counts.
    bool Bind(const std::string& t, std::string_view c, int line, std::size_t i) {
        std::string_view& value = Values[Digit];
        if (value.empty()) {
            value = c;
            Backtrack = {i, Digit, Missing, Matched, Pattern, Problems.size()};
            return true;
        }
        if (SameText(value, c)) return true;
        Problems.push_back(File + ", line " + Padded(line) + ", expected " + t + "=\"" +
                           std::string(value) + "\", but got \"" + std::string(c) + "\"");
        return false;
    }
};

}  // namespace

int SplitRule(const std::string& rule, std::vector<std::string>& tokens) {
    NoteLastAction("SplitRule " + rule);
    tokens.clear();
    int words = 0;
    std::string rest = Trim(rule);
    while (!rest.empty()) {
        std::string token;
        const char first = rest[0];
        if (first == ':') {
            token = ":=";
            rest.erase(0, 2);
        } else if (first == '"' || first == '\'') {
            // A doubled quote stands for one quote inside the string.
            std::size_t close = rest.find(first, 1);
            while (close != std::string::npos && close + 1 < rest.size() &&
                   rest[close + 1] == first)
                close = rest.find(first, close + 2);
            const std::size_t length = close == std::string::npos ? rest.size() : close + 1;
            token = rest.substr(0, length);
            rest.erase(0, length);
            ++words;
        } else if (first == '@' || first == ';' || first == '(' || first == ')') {
            // "@1" to "@9" are placeholders; a lone "@" is the address operator.
            const bool placeholder = first == '@' && rest.size() > 1 &&
                                     std::isdigit(static_cast<unsigned char>(rest[1]));
            const std::size_t length = placeholder ? 2 : 1;
            token = rest.substr(0, length);
            rest.erase(0, length);
        } else {
            std::size_t length = rest.find(' ');
            if (length == std::string::npos) length = rest.size();
            // Punctuation glued to the end of a word is read again as tokens of its own;
            // the comparisons ">=" and "<=" stay whole.
            while (length > 1 &&
                   std::string_view("():;=").find(rest[length - 1]) != std::string_view::npos &&
                   rest.compare(0, length, ">=") != 0 && rest.compare(0, length, "<=") != 0)
                --length;
            token = rest.substr(0, length);
            rest.erase(0, length);
            ++words;
        }
        tokens.push_back(token);
        rest = Trim(rest);
    }
    return words;
}

bool PatternLinesOfSource = false;

void ResetPatternStatistic() {
    NoteLastAction("ResetPatternStatistic");
    PatternsFound = 0;
    PatternsDamaged = 0;
}

void DumpPatternStatistic(TLineList& lines) {
    NoteLastAction("DumpPatternStatistic");
    lines.emplace_back();
    lines.push_back("--- " + std::to_string(PatternsFound) + " code patterns found; " +
                    std::to_string(PatternsDamaged) + " were damaged ---");
}

void TCodePatterns::CheckAllRules(const std::string& displayFile, const TPatternTokenList& tokens,
                                  TLineList& results) {
    NoteLastAction("CheckAllRules " + displayFile);
    for (const std::string& rule : EnabledRules)
        TRuleMatch(displayFile, tokens).Run(rule, results);
}
