#include "engine/fuzz/FormatOracle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/PasPPrint.h"
#include "engine/analyses/TernaryTree.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/fuzz/OracleTokenizer.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/writer/SpellingDictionary.h"

namespace fs = std::filesystem;

namespace {

// --- Tokens kept --------------------------------------------------------------

// The shape of a generated comment block: its first and last characters.
const std::string kBlockOpening = "{wk" + std::string(71, '-');
const std::string kBlockClosing = std::string(71, '-') + "wk}";

bool IsGeneratedBlock(const TOracleToken& token) {
    return token.Kind == TOracleTokenKind::Comment && token.Text.starts_with(kBlockOpening) &&
           token.Text.ends_with(kBlockClosing);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// A token as it must come back: words in any letter case, comments with any
// line-break convention.
std::string Comparable(const TOracleToken& token) {
    if (token.Kind == TOracleTokenKind::Word) return Lower(token.Text);
    if (token.Kind != TOracleTokenKind::Comment) return std::string(token.Text);
    std::string text;
    for (std::size_t i = 0; i < token.Text.size(); ++i) {
        const char c = token.Text[i];
        if (c == '\r' && i + 1 < token.Text.size() && token.Text[i + 1] == '\n') continue;
        text += c == '\r' ? '\n' : c;
    }
    return text;
}

struct TComparedToken {
    std::string Text;
    int Line;
    bool Comment;
};

// The tokens that take part in the comparison: without generated blocks and
// without the end-of-file mark that may follow "end." at the end.
std::vector<TComparedToken> ComparedTokens(std::string_view text) {
    // The mark ends the text, also one whose last comment is never closed.
    const std::size_t last = text.find_last_not_of(" \r\n");
    if (last != std::string_view::npos && text[last] == '\x1A') text = text.substr(0, last);
    std::vector<TComparedToken> tokens;
    for (const TOracleToken& token : OracleTokens(text))
        if (!IsGeneratedBlock(token))
            tokens.push_back(
                {Comparable(token), token.Line, token.Kind == TOracleTokenKind::Comment});
    return tokens;
}

bool OneOf(const std::string& text, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

// The source's `i`-th token is a ";" that an empty statement may drop: one
// of a run of ";", one before a word that ends a statement list, one after
// a label's ":" or right after begin; or a stray one where a declaration
// or routine may start: first in the file or right after implementation.
bool IsDroppableSemicolon(const std::vector<TComparedToken>& tokens, std::size_t i) {
    if (tokens[i].Text != ";") return false;
    std::size_t next = i + 1;
    while (next < tokens.size() && tokens[next].Comment)
        ++next;
    if (next < tokens.size() && OneOf(tokens[next].Text, {";", "end", "except", "finally",
                                                          "initialization", "finalization"}))
        return true;
    std::size_t previous = i;
    while (previous > 0 && tokens[previous - 1].Comment)
        --previous;
    return previous == 0 || OneOf(tokens[previous - 1].Text, {";", ":", "begin", "implementation"});
}

std::string Excerpt(const std::vector<TComparedToken>& tokens, std::size_t at) {
    std::string text;
    const std::size_t from = at > 3 ? at - 3 : 0;
    for (std::size_t i = from; i < std::min(tokens.size(), at + 4); ++i) {
        std::string shown = tokens[i].Text.substr(0, 60);
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        text += (i == at ? "[" : "") + shown + (i == at ? "] " : " ");
    }
    return text;
}

// What a conditional directive does to the nesting of regions (read from
// the comment's text: "{$" or "(*$" and the directive's word).
enum class TRegionStep { None, Open, Branch, Close };

TRegionStep RegionStepOf(const TComparedToken& token) {
    if (!token.Comment) return TRegionStep::None;
    std::string_view text = token.Text;
    if (text.starts_with("{$"))
        text.remove_prefix(2);
    else if (text.starts_with("(*$"))
        text.remove_prefix(3);
    else
        return TRegionStep::None;
    std::size_t end = 0;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string word = Lower(text.substr(0, end));
    if (OneOf(word, {"if", "ifdef", "ifndef", "ifopt"})) return TRegionStep::Open;
    if (OneOf(word, {"else", "elseif"})) return TRegionStep::Branch;
    if (OneOf(word, {"endif", "ifend"})) return TRegionStep::Close;
    return TRegionStep::None;
}

// Walks source and output together; a token may be skipped only where the
// options allow it, and begin/end pairs changed by be_add or be_remove must
// be as many begins as ends. Where a token may be either matched or skipped
// (a ";" that an empty statement may drop, a begin or end under be_add or
// be_remove) matching is tried first and skipping when the rest does not
// fit; the states that failed are remembered, so the search stays near
// linear, and it gives up after a fixed number of states per token.
//
// A pair added or removed must also lie on one side of every conditional
// region: each branch of a region begins and ends with as many pairs
// changed as when the region began, so that no configuration the directives
// select gets a begin without its end.
class TTokenWalk {
  public:
    TTokenWalk(std::string_view source, std::string_view output, TBeginEnd_Style style)
        : Source(ComparedTokens(source)), Output(ComparedTokens(output)), Style(style) {}

    std::vector<std::string> Faults() {
        if (Walk(true)) return {};
        if (Walk(false)) return {"a begin/end pair changed across a conditional directive"};
        if (Furthest.I == Source.size() && Furthest.J == Output.size())
            return {"begin/end pairs changed unevenly"};
        return {Mismatch(Furthest.I, Furthest.J)};
    }

  private:
    // A place of the walk: in the source, in the output, begins minus ends
    // skipped, and the regions open there (an index into Regions).
    struct TState {
        std::size_t I, J;
        int Balance;
        int Open;
    };

    // The regions open at a place, as a chain of the balances at their
    // beginnings; chains are shared, so that equal ones have one index.
    struct TRegionChains {
        std::vector<std::pair<int, int>> Links{{0, 0}};  // (outer chain, balance); 0: none open
        std::map<std::pair<int, int>, int> Known;

        int Push(int outer, int balance) {
            const auto [at, added] =
                Known.try_emplace({outer, balance}, static_cast<int>(Links.size()));
            if (added) Links.emplace_back(outer, balance);
            return at->second;
        }
        int Balance(int chain) const { return Links[static_cast<std::size_t>(chain)].second; }
        int Outer(int chain) const { return Links[static_cast<std::size_t>(chain)].first; }
    };

    // Whether the tokens fit, with the regions held to the pairs when
    // `regions` is set.
    bool Walk(bool regions) {
        const std::size_t budget = 8 * (Source.size() + Output.size()) + 1000;
        TRegionChains chains;
        std::vector<TState> pending{{0, 0, 0, 0}};
        std::set<std::tuple<std::size_t, std::size_t, int, int>> seen;
        Furthest = {0, 0, 0, 0};
        while (!pending.empty() && seen.size() < budget) {
            const TState state = pending.back();
            pending.pop_back();
            if (!seen.emplace(state.I, state.J, state.Balance, state.Open).second) continue;
            if (state.I + state.J > Furthest.I + Furthest.J) Furthest = state;
            const bool sourceLeft = state.I < Source.size();
            const bool outputLeft = state.J < Output.size();
            if (!sourceLeft && !outputLeft) {
                if (state.Balance == 0) return true;
                continue;
            }
            // Pushed in reverse order of preference: the last is tried first.
            if (sourceLeft && IsDroppableSemicolon(Source, state.I))
                pending.push_back({state.I + 1, state.J, state.Balance, state.Open});
            if (sourceLeft && Style == be_remove && IsPairWord(Source[state.I].Text))
                pending.push_back(
                    {state.I + 1, state.J, Step(Source[state.I].Text, state.Balance), state.Open});
            if (outputLeft && Style == be_add && IsPairWord(Output[state.J].Text))
                pending.push_back(
                    {state.I, state.J + 1, Step(Output[state.J].Text, state.Balance), state.Open});
            if (sourceLeft && outputLeft && Source[state.I].Text == Output[state.J].Text) {
                int open = state.Open;
                if (!regions || PassRegion(Source[state.I], state.Balance, chains, open))
                    pending.push_back({state.I + 1, state.J + 1, state.Balance, open});
            }
        }
        return false;
    }

    // Moves the open regions over `token`; false when a branch would begin
    // or end with another balance than its region began with.
    static bool PassRegion(const TComparedToken& token, int balance, TRegionChains& chains,
                           int& open) {
        const TRegionStep step = RegionStepOf(token);
        if (step == TRegionStep::None) return true;
        if (step == TRegionStep::Open) {
            open = chains.Push(open, balance);
            return true;
        }
        // A region begun before the file holds no pair of the file.
        if (balance != (open == 0 ? 0 : chains.Balance(open))) return false;
        if (step == TRegionStep::Close && open != 0) open = chains.Outer(open);
        return true;
    }

    static bool IsPairWord(const std::string& text) { return text == "begin" || text == "end"; }

    static int Step(const std::string& word, int balance) {
        return word == "begin" ? balance + 1 : balance - 1;
    }

    std::string Mismatch(std::size_t i, std::size_t j) const {
        const auto where = [](const std::vector<TComparedToken>& tokens, std::size_t at) {
            return at < tokens.size()
                       ? "line " + std::to_string(tokens[at].Line) + ": " + Excerpt(tokens, at)
                       : std::string("the end");
        };
        return "tokens differ: source " + where(Source, i) + "| output " + where(Output, j);
    }

    std::vector<TComparedToken> Source;
    std::vector<TComparedToken> Output;
    TBeginEnd_Style Style;
    TState Furthest{0, 0, 0, 0};  // of the last walk
};

// --- Trailing blanks ----------------------------------------------------------

std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool EndsInBlank(std::string_view line) {
    return !line.empty() && (line.back() == ' ' || line.back() == '\t');
}

enum class TMarker { None, Off, On };

// A ".wk" marker switches formatting off ("-" or " off") or on ("+" or " on").
TMarker MarkerOf(std::string_view comment) {
    for (const std::string_view opening : {"{", "(*", "//"}) {
        if (!comment.starts_with(opening)) continue;
        const std::string body = Lower(comment.substr(opening.size(), 7));
        if (!body.starts_with(".wk")) return TMarker::None;
        const std::string_view rest = std::string_view(body).substr(3);
        if (rest.starts_with('-') || rest.starts_with(" off")) return TMarker::Off;
        if (rest.starts_with('+') || rest.starts_with(" on")) return TMarker::On;
        return TMarker::None;
    }
    return TMarker::None;
}

// For each conditional directive of `text` in order: how many lines after
// the last code token before it it stands (0: on that token's line, after
// it; -1: no code before it).
std::vector<int> DirectiveDistancesFromCode(std::string_view text) {
    std::vector<int> distances;
    int codeLine = -1;
    for (const TOracleToken& token : OracleTokens(text)) {
        if (token.Kind != TOracleTokenKind::Comment) {
            codeLine = token.Line;
            continue;
        }
        const TComparedToken directive{std::string(token.Text), token.Line, true};
        if (RegionStepOf(directive) != TRegionStep::None)
            distances.push_back(codeLine < 0 ? -1 : token.Line - codeLine);
    }
    return distances;
}

// --- Files ----------------------------------------------------------------

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("Cannot write " + path.string());
}

// The outputs of one run: file name -> bytes, only for names of the tree
// (the results folder also holds symbol files and backups).
std::map<std::string, std::string> OutputsIn(const std::string& resultsFolder,
                                             const std::map<std::string, fs::path>& tree) {
    std::map<std::string, std::string> outputs;
    for (const auto& entry : fs::directory_iterator(resultsFolder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && tree.contains(name)) outputs[name] = ReadBytes(entry.path());
    }
    return outputs;
}

// Every file below `root` by its name, as a path relative to `root`. A name
// that occurs in two folders is left out: the results folder holds one
// output of that name, and which source it came from cannot be told.
std::map<std::string, fs::path> FilesByName(const fs::path& root) {
    std::map<std::string, fs::path> byName;
    std::set<std::string> twice;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (!byName.try_emplace(name, fs::relative(entry.path(), root)).second) twice.insert(name);
    }
    for (const std::string& name : twice)
        byName.erase(name);
    return byName;
}

std::time_t FixedClock() {
    return 1700000000;
}

// One parse of `unit` with the results in `dataFolder`/results; true when
// it ended without error.
bool FormatOnce(const std::string& unit, const TEngineOptions& options,
                const std::string& dataFolder, std::string& outFile) {
    InitScannerGlobals(dataFolder);
    TPasPPrint engine;
    engine.Options = options;
    engine.SetFileName(unit);
    const bool formatted = engine.ParserExecute();
    outFile = engine.OutFile;
    return formatted;
}

class TFormatCheck {
  public:
    TFormatCheck(const std::string& treeRoot, const std::string& unitFile,
                 const TOracleOptionSet& set, const std::string& workFolder)
        : Tree(treeRoot),
          Unit(fs::relative(unitFile, treeRoot)),
          Options(OptionsOf(set)),
          Work(workFolder),
          Names(FilesByName(Tree)) {
        if (Options.OverwritePAS) throw std::logic_error("the oracle never overwrites sources");
    }

    TOracleReport Run() {
        // Include files only beside the files that name them; dates fixed so
        // that a second run writes the same history lines.
        const TScopedValue<std::string> libPath(LibPath, std::string());
        const TScopedValue<TCommentClock> clock(CommentBlockClock, FixedClock);
        const TScopedValue<ISpellingDictionary*> dictionary(IdentifierDictionary, &Dictionary);
        std::string outFile;
        Report.Formatted = FormatOnce((Tree / Unit).string(), Options, Work + "first", outFile);
        const std::string firstResults = Work + "first/results";
        if (!Report.Formatted) {
            if (fs::exists(outFile))
                Fault(Unit.filename().string(), "written although the parse failed");
            return Report;
        }
        const std::map<std::string, std::string> first = OutputsIn(firstResults, Names);
        if (!first.contains(Unit.filename().string()))
            Fault(Unit.filename().string(), "no output although the parse succeeded");
        for (const auto& [name, output] : first)
            CheckOutput(name, ReadBytes(Tree / Names.at(name)), output);
        Rerun(first);
        return Report;
    }

  private:
    void Fault(const std::string& file, const std::string& text) {
        Report.Faults.push_back(file + ": " + text);
    }

    void CheckOutput(const std::string& name, const std::string& source,
                     const std::string& output) {
        ++Report.FilesCompared;
        Report.TokensCompared += OracleTokens(source).size();
        Report.LinesChecked += LinesOf(output).size();
        for (const std::string& fault : TokenFaults(source, output, Options))
            Fault(name, fault);
        for (const std::string& fault : TrailingBlankFaults(output))
            Fault(name, fault);
        Report.BlankLineEnds += BlankEndedLines(output).size();
        Report.DirectivesMoved += DirectivesMovedOffTheirLine(source, output);
    }

    // A fresh copy of the tree with the first run's outputs in place of
    // their sources, formatted again.
    void Rerun(const std::map<std::string, std::string>& first) {
        const fs::path copy = Work + "again/tree";
        fs::create_directories(copy);
        fs::copy(Tree, copy, fs::copy_options::recursive);
        for (const auto& [name, output] : first)
            WriteBytes(copy / Names.at(name), output);
        std::string outFile;
        const std::string unitName = Unit.filename().string();
        if (!FormatOnce((copy / Unit).string(), Options, Work + "again", outFile)) {
            Fault(unitName, "the second run reported an error");
            return;
        }
        const std::map<std::string, std::string> second = OutputsIn(Work + "again/results", Names);
        for (const auto& [name, output] : first) {
            const auto again = second.find(name);
            if (again == second.end())
                Fault(name, "the second run wrote no output");
            else if (again->second != output)
                Fault(name, "a second run changed the output at line " +
                                std::to_string(FirstDifferentLine(output, again->second)));
        }
        if (Report.Faults.empty()) ++Report.Reruns;
    }

    static std::size_t FirstDifferentLine(std::string_view a, std::string_view b) {
        const std::vector<std::string_view> left = LinesOf(a);
        const std::vector<std::string_view> right = LinesOf(b);
        std::size_t line = 0;
        while (line < left.size() && line < right.size() && left[line] == right[line])
            ++line;
        return line + 1;
    }

    fs::path Tree;
    fs::path Unit;  // relative to Tree
    TEngineOptions Options;
    std::string Work;
    std::map<std::string, fs::path> Names;
    TTernaryTree Dictionary;
    TOracleReport Report;
};

// What "&beginend=remove" on the command line gives: a token that names some
// flags switches the others off, so empty statements are kept.
void RemovePairsKeepEmptyStatements(TEngineOptions& options) {
    options.BeginEnd_Style = be_remove;
    options.EmptyStatements = false;
}

constexpr std::array<TOracleOptionSet, 5> kOptionSets{{
    {"defaults", [](TEngineOptions&) {}},
    {"be_add", [](TEngineOptions& options) { options.BeginEnd_Style = be_add; }},
    {"be_remove", [](TEngineOptions& options) { options.BeginEnd_Style = be_remove; }},
    {"40 columns", [](TEngineOptions& options) { options.Columns = 40; }},
    {"be_remove with empty statements", RemovePairsKeepEmptyStatements},
}};

}  // namespace

std::span<const TOracleOptionSet> OracleOptionSets() {
    return kOptionSets;
}

TEngineOptions OptionsOf(const TOracleOptionSet& set) {
    TEngineOptions options;
    set.Apply(options);
    return options;
}

std::vector<std::string> TokenFaults(std::string_view source, std::string_view output,
                                     const TEngineOptions& options) {
    return TTokenWalk(source, output, options.BeginEnd_Style).Faults();
}

std::vector<std::size_t> BlankEndedLines(std::string_view output) {
    const std::vector<TOracleToken> tokens = OracleTokens(output);
    // Where text kept as written lies: from a marker that switches
    // formatting off to the next one that switches it on.
    std::vector<std::pair<std::size_t, std::size_t>> keptAsWritten;
    for (const TOracleToken& token : tokens) {
        if (token.Kind != TOracleTokenKind::Comment) continue;
        const TMarker marker = MarkerOf(token.Text);
        if (marker == TMarker::Off && (keptAsWritten.empty() || keptAsWritten.back().second != 0))
            keptAsWritten.emplace_back(token.Offset + token.Text.size(), 0);
        else if (marker == TMarker::On && !keptAsWritten.empty() &&
                 keptAsWritten.back().second == 0)
            keptAsWritten.back().second = token.Offset;
    }
    if (!keptAsWritten.empty() && keptAsWritten.back().second == 0)
        keptAsWritten.back().second = output.size();
    const auto kept = [&](std::size_t at) {
        return std::any_of(keptAsWritten.begin(), keptAsWritten.end(), [&](const auto& range) {
            return range.first <= at && at <= range.second;
        });
    };
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const TOracleToken& token : tokens)
        spans.emplace_back(token.Offset, token.Offset + token.Text.size());
    std::vector<std::size_t> lines;
    std::size_t lineNumber = 0;
    for (const std::string_view line : LinesOf(output)) {
        ++lineNumber;
        if (!EndsInBlank(line)) continue;
        const std::size_t end = static_cast<std::size_t>(line.data() - output.data()) + line.size();
        // The blanks are a comment's text when the comment goes on.
        const auto after = std::upper_bound(spans.begin(), spans.end(), std::make_pair(end, end));
        if (after != spans.begin() && std::prev(after)->second > end) continue;
        if (!kept(end)) lines.push_back(lineNumber);
    }
    return lines;
}

std::vector<std::string> TrailingBlankFaults(std::string_view output) {
    std::vector<std::string> faults;
    for (const std::size_t line : BlankEndedLines(output)) {
        faults.push_back("line " + std::to_string(line) + " ends in a blank");
        if (faults.size() == 3) break;  // enough to show the kind
    }
    return faults;
}

std::size_t DirectivesMovedOffTheirLine(std::string_view source, std::string_view output) {
    const std::vector<int> before = DirectiveDistancesFromCode(source);
    const std::vector<int> after = DirectiveDistancesFromCode(output);
    std::size_t moved = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        moved += before[i] == 0 && after[i] != 0 && after[i] != 1;
    return moved;
}

TOracleReport CheckFormatting(const std::string& treeRoot, const std::string& unitFile,
                              const TOracleOptionSet& set, const std::string& workFolder) {
    return TFormatCheck(treeRoot, unitFile, set, workFolder).Run();
}
