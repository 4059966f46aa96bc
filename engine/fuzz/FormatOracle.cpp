#include "engine/fuzz/FormatOracle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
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

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` in any letter case is `lower` (given in lower case).
bool IsWord(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(),
                      [](char a, char b) { return LowerChar(a) == b; });
}

bool IsOneOf(const TOracleToken& token, std::initializer_list<std::string_view> lowerTexts) {
    return std::any_of(lowerTexts.begin(), lowerTexts.end(),
                       [&](std::string_view lower) { return IsWord(token.Text, lower); });
}

// The next byte of a comment read with every line break as one LF, from
// `at`, which it moves on; '\0' at the end.
char NextCommentByte(std::string_view text, std::size_t& at) {
    if (at == text.size()) return '\0';
    const char c = text[at++];
    if (c != '\r') return c;
    if (at < text.size() && text[at] == '\n') ++at;
    return '\n';
}

// Whether two tokens are the same as a formatting must give a token back:
// words in any letter case, comments with any line-break convention, all
// else byte for byte.
bool SameToken(const TOracleToken& a, const TOracleToken& b) {
    if (a.Kind != b.Kind) return false;
    if (a.Kind == TOracleTokenKind::Word)
        return a.Text.size() == b.Text.size() &&
               std::equal(a.Text.begin(), a.Text.end(), b.Text.begin(),
                          [](char x, char y) { return LowerChar(x) == LowerChar(y); });
    if (a.Kind != TOracleTokenKind::Comment) return a.Text == b.Text;
    std::size_t i = 0;
    std::size_t j = 0;
    while (true) {
        const bool aEnded = i == a.Text.size();
        const bool bEnded = j == b.Text.size();
        if (aEnded || bEnded) return aEnded && bEnded;
        if (NextCommentByte(a.Text, i) != NextCommentByte(b.Text, j)) return false;
    }
}

// Makes `tokens` (of `text`) the ones that take part in the comparison:
// without generated blocks and without the end-of-file mark that may follow
// "end." at the end. Works in place: the tokens of a large text are never
// copied.
void KeepComparedTokens(std::string_view text, std::vector<TOracleToken>& tokens) {
    // The mark ends the text, also one whose last comment or string is never
    // closed: such a token ends before the mark and the blanks before it.
    const std::size_t last = text.find_last_not_of(" \r\n");
    if (last != std::string_view::npos && text[last] == '\x1A' && !tokens.empty()) {
        TOracleToken& token = tokens.back();
        if (token.Offset == last) {
            tokens.pop_back();
        } else if (token.Offset + token.Text.size() > last) {
            std::size_t end = last;
            while (end > token.Offset + 1 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
                --end;
            token.Text = text.substr(token.Offset, end - token.Offset);
        }
    }
    std::erase_if(tokens, IsGeneratedBlock);
}

// The source's `i`-th token is a ";" that an empty statement may drop: one
// of a run of ";", one before a word that ends a statement list, one after
// a label's ":" or right after begin; or a stray one where a declaration
// or routine may start: first in the file or right after implementation.
bool IsDroppableSemicolon(const std::vector<TOracleToken>& tokens, std::size_t i) {
    if (tokens[i].Text != ";") return false;
    std::size_t next = i + 1;
    while (next < tokens.size() && tokens[next].Kind == TOracleTokenKind::Comment)
        ++next;
    if (next < tokens.size() &&
        IsOneOf(tokens[next], {";", "end", "except", "finally", "initialization", "finalization"}))
        return true;
    std::size_t previous = i;
    while (previous > 0 && tokens[previous - 1].Kind == TOracleTokenKind::Comment)
        --previous;
    return previous == 0 || IsOneOf(tokens[previous - 1], {";", ":", "begin", "implementation"});
}

std::string Excerpt(const std::vector<TOracleToken>& tokens, std::size_t at) {
    std::string text;
    const std::size_t from = at > 3 ? at - 3 : 0;
    for (std::size_t i = from; i < std::min(tokens.size(), at + 4); ++i) {
        std::string shown(tokens[i].Text.substr(0, 60));
        std::replace(shown.begin(), shown.end(), '\r', ' ');
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        text += (i == at ? "[" : "") + shown + (i == at ? "] " : " ");
    }
    return text;
}

// What a conditional directive does to the nesting of regions (read from
// the comment's text: "{$" or "(*$" and the directive's word).
enum class TRegionStep { None, Open, Branch, Close };

TRegionStep RegionStepOf(const TOracleToken& token) {
    if (token.Kind != TOracleTokenKind::Comment) return TRegionStep::None;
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
    const TOracleToken word{TOracleTokenKind::Word, token.Line, text.substr(0, end), 0};
    if (IsOneOf(word, {"if", "ifdef", "ifndef", "ifopt"})) return TRegionStep::Open;
    if (IsOneOf(word, {"else", "elseif"})) return TRegionStep::Branch;
    if (IsOneOf(word, {"endif", "ifend"})) return TRegionStep::Close;
    return TRegionStep::None;
}

// Walks source and output together; a token may be skipped only where the
// options allow it, and begin/end pairs changed by be_add or be_remove must
// be as many begins as ends. Where a token may be either matched or skipped
// (a ";" that an empty statement may drop, a begin or end under be_add or
// be_remove) matching is tried first and skipping when the rest does not
// fit; the places where the walk could go more than one way are remembered
// once tried, so the search stays near linear, and it gives up after a fixed
// number of steps per token.
//
// A pair added or removed must also lie on one side of every conditional
// region: each branch of a region begins and ends with as many pairs
// changed as when the region began, so that no configuration the directives
// select gets a begin without its end.
class TTokenWalk {
  public:
    // Reads the tokens of both texts as KeepComparedTokens leaves them.
    TTokenWalk(const std::vector<TOracleToken>& source, const std::vector<TOracleToken>& output,
               TBeginEnd_Style style)
        : Source(source), Output(output), Style(style) {}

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
    // `regions` is set. A place with one way on is left at once; only the
    // places with more are stacked and remembered.
    bool Walk(bool regions) {
        const std::size_t budget = 8 * (Source.size() + Output.size()) + 1000;
        std::size_t steps = 0;
        TRegionChains chains;
        std::vector<TState> pending{{0, 0, 0, 0}};
        std::vector<TState> next;
        std::set<std::tuple<std::size_t, std::size_t, int, int>> branched;
        Furthest = {0, 0, 0, 0};
        while (!pending.empty()) {
            TState state = pending.back();
            pending.pop_back();
            while (true) {
                if (++steps > budget) return false;
                if (state.I + state.J > Furthest.I + Furthest.J) Furthest = state;
                if (state.I == Source.size() && state.J == Output.size()) {
                    if (state.Balance == 0) return true;
                    break;
                }
                WaysOn(state, regions, chains, next);
                if (next.size() == 1) {
                    state = next.front();
                    continue;
                }
                if (!next.empty() &&
                    branched.emplace(state.I, state.J, state.Balance, state.Open).second)
                    pending.insert(pending.end(), next.begin(), next.end());
                break;
            }
        }
        return false;
    }

    // The places the walk may go on to from `state`, in reverse order of
    // preference: the last is tried first.
    void WaysOn(const TState& state, bool regions, TRegionChains& chains,
                std::vector<TState>& next) const {
        next.clear();
        const bool sourceLeft = state.I < Source.size();
        const bool outputLeft = state.J < Output.size();
        if (sourceLeft && IsDroppableSemicolon(Source, state.I))
            next.push_back({state.I + 1, state.J, state.Balance, state.Open});
        if (sourceLeft && Style == be_remove && IsPairWord(Source[state.I]))
            next.push_back(
                {state.I + 1, state.J, Step(Source[state.I], state.Balance), state.Open});
        if (outputLeft && Style == be_add && IsPairWord(Output[state.J]))
            next.push_back(
                {state.I, state.J + 1, Step(Output[state.J], state.Balance), state.Open});
        if (sourceLeft && outputLeft && SameToken(Source[state.I], Output[state.J])) {
            int open = state.Open;
            if (!regions || PassRegion(Source[state.I], state.Balance, chains, open))
                next.push_back({state.I + 1, state.J + 1, state.Balance, open});
        }
    }

    // Moves the open regions over `token`; false when a branch would begin
    // or end with another balance than its region began with.
    static bool PassRegion(const TOracleToken& token, int balance, TRegionChains& chains,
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

    static bool IsPairWord(const TOracleToken& token) { return IsOneOf(token, {"begin", "end"}); }

    static int Step(const TOracleToken& word, int balance) {
        return IsWord(word.Text, "begin") ? balance + 1 : balance - 1;
    }

    std::string Mismatch(std::size_t i, std::size_t j) const {
        const auto where = [](const std::vector<TOracleToken>& tokens, std::size_t at) {
            return at < tokens.size()
                       ? "line " + std::to_string(tokens[at].Line) + ": " + Excerpt(tokens, at)
                       : std::string("the end");
        };
        return "tokens differ: source " + where(Source, i) + "| output " + where(Output, j);
    }

    const std::vector<TOracleToken>& Source;
    const std::vector<TOracleToken>& Output;
    TBeginEnd_Style Style;
    TState Furthest{0, 0, 0, 0};  // of the last walk
};

// --- Trailing blanks ----------------------------------------------------------

// Reads a text line by line (CR LF, LF and CR each end a line) without
// keeping the lines; a last line without a line break counts when it is not
// empty.
class TLineReader {
  public:
    explicit TLineReader(std::string_view text) : Text(text) {}

    bool Next(std::string_view& line) {
        if (At >= Text.size()) return false;
        const std::size_t end = std::min(Text.find_first_of("\r\n", At), Text.size());
        line = Text.substr(At, end - At);
        At = end + 1;
        if (end < Text.size() && Text[end] == '\r' && At < Text.size() && Text[At] == '\n') ++At;
        return true;
    }

  private:
    std::string_view Text;
    std::size_t At = 0;
};

std::size_t LineCount(std::string_view text) {
    TLineReader lines(text);
    std::size_t count = 0;
    for (std::string_view line; lines.Next(line);)
        ++count;
    return count;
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
std::vector<int> DirectiveDistancesFromCode(const std::vector<TOracleToken>& tokens) {
    std::vector<int> distances;
    int codeLine = -1;
    for (const TOracleToken& token : tokens) {
        if (token.Kind != TOracleTokenKind::Comment) {
            codeLine = token.Line;
            continue;
        }
        if (RegionStepOf(token) != TRegionStep::None)
            distances.push_back(codeLine < 0 ? -1 : token.Line - codeLine);
    }
    return distances;
}

std::size_t DirectivesMovedBetween(const std::vector<TOracleToken>& source,
                                   const std::vector<TOracleToken>& output) {
    const std::vector<int> before = DirectiveDistancesFromCode(source);
    const std::vector<int> after = DirectiveDistancesFromCode(output);
    std::size_t moved = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        moved += before[i] == 0 && after[i] != 0 && after[i] != 1;
    return moved;
}

// The lines of `output` that end in a blank against the rule, read with its
// tokens.
std::vector<std::size_t> BlankEndedLinesOf(std::string_view output,
                                           const std::vector<TOracleToken>& tokens) {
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
    std::vector<std::size_t> lines;
    std::size_t lineNumber = 0;
    TLineReader reader(output);
    for (std::string_view line; reader.Next(line);) {
        ++lineNumber;
        if (!EndsInBlank(line)) continue;
        const std::size_t end = static_cast<std::size_t>(line.data() - output.data()) + line.size();
        // The blanks are a comment's text when the comment goes on.
        const auto after = std::partition_point(
            tokens.begin(), tokens.end(), [end](const TOracleToken& t) { return t.Offset < end; });
        if (after != tokens.begin() &&
            std::prev(after)->Offset + std::prev(after)->Text.size() > end)
            continue;
        if (!kept(end)) lines.push_back(lineNumber);
    }
    return lines;
}

// The first few of `lines` (that end in a blank) as faults.
std::vector<std::string> BlankLineFaults(const std::vector<std::size_t>& lines) {
    std::vector<std::string> faults;
    for (const std::size_t line : lines) {
        faults.push_back("line " + std::to_string(line) + " ends in a blank");
        if (faults.size() == 3) break;  // enough to show the kind
    }
    return faults;
}

// What the tokens rule finds wrong, with the tokens of both texts given;
// they are left as KeepComparedTokens makes them.
std::vector<std::string> TokenFaultsOf(std::string_view source,
                                       std::vector<TOracleToken>& sourceTokens,
                                       std::string_view output,
                                       std::vector<TOracleToken>& outputTokens,
                                       TBeginEnd_Style style) {
    KeepComparedTokens(source, sourceTokens);
    KeepComparedTokens(output, outputTokens);
    return TTokenWalk(sourceTokens, outputTokens, style).Faults();
}

// The tokens of the last source and output checked, kept for the thread's
// life: the pages that a large text's tokens fill are touched once, not once
// per output and option set.
struct TTokenBuffers {
    std::vector<TOracleToken> Source;
    std::vector<TOracleToken> Output;
};

TTokenBuffers& ReusedTokenBuffers() {
    thread_local TTokenBuffers buffers;
    return buffers;
}

// --- Files ----------------------------------------------------------------

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("Cannot read " + path.string());
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("Cannot read " + path.string());
    return bytes;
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
                 const TOracleOptionSet& set, const std::string& workFolder, IEngineRunWatch& watch)
        : Watch(watch),
          Tree(treeRoot),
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
        Report.Formatted = Format((Tree / Unit).string(), Work + "first", outFile);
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

    // One run of the engine, seen by the watch.
    bool Format(const std::string& unit, const std::string& dataFolder, std::string& outFile) {
        struct TRun {
            explicit TRun(IEngineRunWatch& watch) : Watch(watch) { Watch.RunStarts(); }
            ~TRun() { Watch.RunEnded(); }
            TRun(const TRun&) = delete;
            TRun& operator=(const TRun&) = delete;
            IEngineRunWatch& Watch;
        } run(Watch);
        return FormatOnce(unit, Options, dataFolder, outFile);
    }

    // Every rule on one output; each text is read into tokens once, and the
    // token walk, which drops some of them, comes last.
    void CheckOutput(const std::string& name, const std::string& source,
                     const std::string& output) {
        std::vector<TOracleToken>& sourceTokens = ReusedTokenBuffers().Source;
        std::vector<TOracleToken>& outputTokens = ReusedTokenBuffers().Output;
        OracleTokens(source, sourceTokens);
        OracleTokens(output, outputTokens);
        ++Report.FilesCompared;
        Report.TokensCompared += sourceTokens.size();
        Report.LinesChecked += LineCount(output);
        const std::vector<std::size_t> blankEnded = BlankEndedLinesOf(output, outputTokens);
        Report.BlankLineEnds += blankEnded.size();
        Report.DirectivesMoved += DirectivesMovedBetween(sourceTokens, outputTokens);
        for (const std::string& fault :
             TokenFaultsOf(source, sourceTokens, output, outputTokens, Options.BeginEnd_Style))
            Fault(name, fault);
        for (const std::string& fault : BlankLineFaults(blankEnded))
            Fault(name, fault);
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
        if (!Format((copy / Unit).string(), Work + "again", outFile)) {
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
        TLineReader left(a);
        TLineReader right(b);
        std::size_t line = 1;
        std::string_view l;
        std::string_view r;
        while (left.Next(l) && right.Next(r) && l == r)
            ++line;
        return line;
    }

    IEngineRunWatch& Watch;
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
    std::vector<TOracleToken> sourceTokens = OracleTokens(source);
    std::vector<TOracleToken> outputTokens = OracleTokens(output);
    return TokenFaultsOf(source, sourceTokens, output, outputTokens, options.BeginEnd_Style);
}

std::vector<std::size_t> BlankEndedLines(std::string_view output) {
    return BlankEndedLinesOf(output, OracleTokens(output));
}

std::vector<std::string> TrailingBlankFaults(std::string_view output) {
    return BlankLineFaults(BlankEndedLines(output));
}

std::size_t DirectivesMovedOffTheirLine(std::string_view source, std::string_view output) {
    return DirectivesMovedBetween(OracleTokens(source), OracleTokens(output));
}

TOracleReport CheckFormatting(const std::string& treeRoot, const std::string& unitFile,
                              const TOracleOptionSet& set, const std::string& workFolder,
                              IEngineRunWatch* watch) {
    IEngineRunWatch unwatched;
    return TFormatCheck(treeRoot, unitFile, set, workFolder, watch ? *watch : unwatched).Run();
}
