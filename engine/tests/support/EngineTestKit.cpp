/*
 * Runs a real formatter on files in a fresh temporary folder and checks what it writes: helpers
 * write the source, set the engine's options and warning host, call ParserExecute and read back
 * the output file. A layout case is formatted once, compared with its expected text in the input's
 * line-break style, and compared token by token with its source. For the grammar this comparison
 * is filtered by ComparableTokens; for the echo grammar it is unfiltered. The output is then
 * formatted again and must not change. Scoped objects swap process-wide state (comment clock, user
 * names, time zone, dictionary) and put it back when they end.
 */
#include "engine/tests/support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/LineBreaks.h"
#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/blocks/UserNames.h"
#include "engine/tests/support/EchoGrammar.h"

namespace fs = std::filesystem;

namespace {

// Written after "end." by the grammar.
constexpr char kEndOfFileMark = '\x1A';

}  // namespace

namespace {

// 2023-11-15 12:00 UTC: the same day in nearly every time zone, and no other
// test's moment (the date conversion keeps its last answer per moment).
std::time_t NoonOfFixedDay() {
    return 1700049600;
}

}  // namespace

// The member initializers save the clock and both names before the body overwrites them. TZ is
// copied into a std::string because the pointer from getenv need not stay valid after setenv.
TFixedCommentClock::TFixedCommentClock()
    : SavedClock(CommentBlockClock), SavedShort(UserNameShort), SavedLong(UserNameLong) {
    if (const char* zone = std::getenv("TZ")) {
        HadZone = true;
        SavedZone = zone;
    }
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Generated blocks read their time through this pointer, so every block written while the
    // object lives carries the same moment.
    CommentBlockClock = NoonOfFixedDay;
    UserNameShort = "ada";
    UserNameLong = "Ada Lovelace";
}

// An originally absent TZ is removed rather than set to an empty value, and tzset runs again so
// later conversions use the restored zone.
TFixedCommentClock::~TFixedCommentClock() {
    CommentBlockClock = SavedClock;
    UserNameShort = SavedShort;
    UserNameLong = SavedLong;
    if (HadZone)
        ::setenv("TZ", SavedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

void UsePairsAdded(TPasPPrint& engine) {
    engine.Options.BeginEnd_Style = be_add;
}

void UsePairsRemoved(TPasPPrint& engine) {
    engine.Options.BeginEnd_Style = be_remove;
}

void UseCommentBlocks(TPasPPrint& engine) {
    engine.Options.Header = true;
    engine.Options.FHeader = true;
    engine.Options.Copyright = false;
}

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the pattern string
// becomes the path. The trailing "/" lets operator/ join names by plain concatenation.
TTempFolder::TTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "wk_engine_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary folder");
    Root = pattern + "/";
}

// Every filesystem call reports through `error`, so the destructor never throws. A folder that
// cannot be removed is left behind.
TTempFolder::~TTempFolder() {
    std::error_code error;
    // Read-only files that a test made must not keep the folder alive.
    for (const auto& entry : fs::recursive_directory_iterator(Root, error))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(Root, error);
}

// Binary mode keeps CR LF and the end-of-file mark exactly as given. The stream is checked after
// writing, so a failed open or write throws runtime_error.
void WriteTextFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("Cannot write " + path);
}

std::string ReadTextFile(const std::string& path) {
    return ReadWholeFile(path);
}

// A filesystem error counts as absent instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Only the texts are joined and the line numbers are dropped; an empty list gives "".
std::string TRecordingWarningList::AllText() const {
    std::string text;
    for (const auto& [line, number] : Lines)
        text += line + "\n";
    return text;
}

// Breaks become LF first so getline splits every style. On an all-blank line find_last_not_of
// gives npos, and npos + 1 wraps to 0, emptying the line. For example, "a  \r\n\x1A" gives "a\n":
// every kept line ends with "\n", and the mark's line is dropped.
std::string TrimmedLines(const std::string& text) {
    std::istringstream in(ConvertLineBreaks(text, TLineBreakStyle::Lf));
    std::string line;
    std::string lines;
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == "\x1A") continue;
        lines += line + "\n";
    }
    return lines;
}

// All four tests must hold, short-circuited in order. On error file_size returns the largest
// uintmax_t, and !error rejects that case. "unit " is searched in the raw text, so only lower-case
// "unit " counts.
bool IsSmallPackageUnit(const std::string& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const std::string lower = LowerCase(file);
    return (lower.ends_with(".pp") || lower.ends_with(".pas")) &&
           lower.find("/packages/") != std::string::npos &&
           std::filesystem::file_size(file, error) <= maxBytes && !error &&
           ReadTextFile(file).find("unit ") != std::string::npos;
}

// The members are constructed before the body runs. The body then points the scanner globals at
// the new folder and applies the main layout to Engine with Warnings attached.
TCorpusEngine::TCorpusEngine() {
    InitScannerGlobals(Folder.Path());
    UseMainEngineLayout(Engine, Warnings);
}

void UseMainEngineLayout(TPasPPrint& engine, TRecordingWarningList& warnings) {
    engine.Options.IndentSize = 2;
    engine.Options.Pascal_word_style = rw_lower;
    engine.Options.ArrangeDecls = false;
    // Layout cases show the code; the generated blocks have their own tests.
    engine.Options.Header = false;
    engine.Options.FHeader = false;
    // The engine keeps only a pointer, so `warnings` must outlive every run of `engine`.
    engine.WarningListbox = &warnings;
}

void UseEchoGrammar(TPasPPrint& engine, TRecordingWarningList& warnings) {
    UseMainEngineLayout(engine, warnings);
    // Set after the layout, so the echo grammar runs with exactly the main options.
    engine.Grammar = EchoGrammar;
}

std::vector<std::string> TokensOf(const std::string& file,
                                  const std::function<bool(const std::string&)>& keepComment) {
    TPascalScanner scanner;
    scanner.SetFileName(file);
    scanner.Open();
    std::vector<std::string> tokens;
    std::string token;
    // Empty tokens are skipped. A comment survives only if keepComment accepts it, and every kept
    // token is lowered, so tokens that differ only in letter case compare equal.
    while (!scanner.EndOfInput) {
        scanner.ReadToken(token);
        if (token.empty() || (scanner.IsComment && !keepComment(token))) continue;
        tokens.push_back(LowerCase(token));
    }
    scanner.Close();
    return tokens;
}

bool AnyComment(const std::string&) {
    return true;
}

namespace {

// The source is always "src/unit1.pas", overwriting any earlier run's. `prepare` sets the layout
// and attaches run.Warnings, and `setup` runs after it, so it can override any option.
TFormatRun RunFormat(const TTempFolder& folder, const std::string& input,
                     const std::function<void(TPasPPrint&, TRecordingWarningList&)>& prepare,
                     const TEngineSetup& setup) {
    InitScannerGlobals(folder.Path());
    TFormatRun run;
    run.SourceFile = folder / "src/unit1.pas";
    WriteTextFile(run.SourceFile, input);
    TPasPPrint engine;
    prepare(engine, run.Warnings);
    if (setup) setup(engine);
    engine.SetFileName(run.SourceFile);
    run.Result = engine.ParserExecute();
    run.OutFile = engine.OutFile;
    // Output stays "" when the engine wrote no file.
    if (FileExists(run.OutFile)) run.Output = ReadTextFile(run.OutFile);
    return run;
}

}  // namespace

TFormatRun FormatWithEcho(const TTempFolder& folder, const std::string& input,
                          const TEngineSetup& setup) {
    return RunFormat(folder, input, UseEchoGrammar, setup);
}

TFormatRun FormatWithGrammar(const TTempFolder& folder, const std::string& input,
                             const TEngineSetup& setup) {
    return RunFormat(folder, input, UseMainEngineLayout, setup);
}

std::vector<std::string> ComparableTokens(const std::string& file, const TEngineOptions& options) {
    // be_add and be_remove may change how many begin/end pairs exist, so those words are dropped
    // from both sides. With CommentBeginEnd on, every comment is dropped.
    const bool pairsChange = options.BeginEnd_Style != be_no_change;
    const auto keepComment = [&](const std::string&) { return !options.CommentBeginEnd; };
    std::vector<std::string> tokens;
    for (std::string& token : TokensOf(file, keepComment)) {
        // A string open to its line's end ends before the blanks that end the line.
        token.resize(token.find_last_not_of(" \t") + 1);
        if (token == ";" || token == std::string(1, kEndOfFileMark)) continue;
        // Tokens are already lowered, so the block opening is lowered before comparing.
        if (token.starts_with(LowerCase(CommentBlockStart))) continue;
        if (pairsChange && (token == "begin" || token == "end")) continue;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Include files are written into src/ before the first run so the engine finds them beside
// unit1.pas; their formatted copies land under results/.
static void CheckGrammarCase(const TLayoutCase& layoutCase) {
    SCOPED_TRACE(layoutCase.Name);
    TTempFolder folder;
    TScopedDictionary dictionary;
    TFixedCommentClock clock;
    const auto source = [&](const std::string& name) { return folder / ("src/" + name); };
    const auto formatted = [&](const std::string& name) { return folder / ("results/" + name); };
    for (const auto& [name, content] : layoutCase.Files)
        WriteTextFile(source(name), content);
    const TFormatRun first = FormatWithGrammar(folder, layoutCase.Input, layoutCase.Setup);
    ASSERT_TRUE(first.Result) << first.Warnings.AllText();
    EXPECT_EQ(first.Output,
              ConvertLineBreaks(layoutCase.Expected, DetectLineBreakStyle(layoutCase.Input)));
    // This engine never runs; it only carries the case's options. UseMainEngineLayout sets none of
    // the fields ComparableTokens reads, so skipping it changes nothing.
    TPasPPrint options;
    if (layoutCase.Setup) layoutCase.Setup(options);
    EXPECT_EQ(ComparableTokens(first.OutFile, options.Options),
              ComparableTokens(first.SourceFile, options.Options));
    // The formatted includes, by name, take the place of their sources.
    std::vector<std::pair<std::string, std::string>> includes;
    // Only includes the first run actually wrote are checked. Each formatted text replaces its
    // source for the second run and is kept to compare with that run's rewrite.
    for (const auto& [name, content] : layoutCase.Files) {
        if (!FileExists(formatted(name))) continue;
        EXPECT_EQ(ComparableTokens(formatted(name), options.Options),
                  ComparableTokens(source(name), options.Options))
            << name;
        includes.emplace_back(name, ReadTextFile(formatted(name)));
        WriteTextFile(source(name), includes.back().second);
    }

    // The second run writes over the first run's results, so differences from the saved texts show
    // any change.
    const TFormatRun second = FormatWithGrammar(folder, first.Output, layoutCase.Setup);
    ASSERT_TRUE(second.Result) << second.Warnings.AllText();
    EXPECT_EQ(second.Output, first.Output) << "a second run changed the output";
    for (const auto& [name, text] : includes)
        EXPECT_EQ(ReadTextFile(formatted(name)), text) << "a second run changed " << name;
}

static void CheckEchoCase(const TLayoutCase& layoutCase) {
    SCOPED_TRACE(layoutCase.Name);
    TTempFolder folder;
    TScopedDictionary dictionary;
    const TFormatRun first = FormatWithEcho(folder, layoutCase.Input, layoutCase.Setup);
    ASSERT_TRUE(first.Result) << first.Warnings.AllText();
    EXPECT_EQ(first.Output,
              ConvertLineBreaks(layoutCase.Expected, DetectLineBreakStyle(layoutCase.Input)));
    // No clock or filtering here: every token, every comment included, must match.
    EXPECT_EQ(TokensOf(first.OutFile, AnyComment), TokensOf(first.SourceFile, AnyComment));

    const TFormatRun second = FormatWithEcho(folder, first.Output, layoutCase.Setup);
    ASSERT_TRUE(second.Result) << second.Warnings.AllText();
    EXPECT_EQ(second.Output, first.Output) << "a second run changed the output";
}

// An ASSERT failure returns from that case's check only, so the later cases still run.
void ExpectGrammarFormats(std::span<const TLayoutCase> cases) {
    for (const TLayoutCase& layoutCase : cases)
        CheckGrammarCase(layoutCase);
}

void ExpectFormats(std::span<const TLayoutCase> cases) {
    for (const TLayoutCase& layoutCase : cases)
        CheckEchoCase(layoutCase);
}
