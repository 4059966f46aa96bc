/*
 * Checks the conditional-directive tracker TCompilerSymbols and the global switch table it shares
 * with free functions such as SetCompilerOptionFlags and OptionValueByName. The fixture saves the
 * global symbol strings CompilerSyms and PredefSyms, installs a fixed predefined list and turns
 * every switch off, so each test starts alike. Most cases run through CompilerWords, which splits
 * a text into tokens, hands directive comments to ProcessComment and keeps the words of active
 * code. The remaining tests drive ProcessComment directly and read State, Depth, the switches and
 * the trace log in LastActions.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/Trace.h"
#include "engine/scanner/CompilerSymbols.h"

namespace {

// Every test starts from the default symbols and all switches off, and leaves
// the globals as it found them.
class CompilerSymbolsTest : public ::testing::Test {
  protected:
    // A symbols object built during a test reads these globals, so whatever a test writes into
    // them must be put back by TearDown or it would leak into later tests.
    void SetUp() override {
        SavedUser = CompilerSyms;
        SavedPredefined = PredefSyms;
        CompilerSyms.clear();
        // This list makes WIN32 and VER100 defined in every test, which the tables use for their
        // true branches; names such as A, B and X stay undefined.
        PredefSyms = "DELPHI32;WIN32;DFS_WIN32;VER100";
        // An empty letter string turns every switch off, so {$IFOPT R-} holds at the start of each
        // test.
        SetCompilerOptionFlags("");
    }
    void TearDown() override {
        CompilerSyms = SavedUser;
        PredefSyms = SavedPredefined;
        SetCompilerOptionFlags("");
    }

    std::string SavedUser;
    std::string SavedPredefined;
};

// Feeds a text of directives and code words to a fresh TCompilerSymbols the
// way the scanner and the writer do (the state advances after each token) and
// returns the words that are compiled, separated by blanks.
std::string CompiledWords(std::string_view text) {
    TCompilerSymbols symbols;
    std::string compiled;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\n') {
            ++at;
            continue;
        }
        const std::string_view rest = text.substr(at);
        std::size_t end = text.find_first_of(" \n", at);
        // A comment may contain blanks, so its end is found by its closing mark rather than by the
        // next blank; a // comment ends at the line break, which is why "//$IFDEF A\n a" still
        // keeps a as code.
        if (rest.starts_with("{")) end = text.find('}', at) + 1;
        if (rest.starts_with("(*")) end = text.find("*)", at) + 2;
        if (rest.starts_with("//")) end = text.find('\n', at);
        // A token with no blank or line break after it takes the rest of the text.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(at, end - at);
        // Only comments reach ProcessComment; a word is kept when the current state is active,
        // e.g. in "{$IFDEF WIN32} a {$ELSE} b {$ENDIF} c" a and c are kept and b is not.
        if (token.starts_with("{") || token.starts_with("(*") || token.starts_with("//"))
            symbols.ProcessComment(token);
        else if (IsActiveState(symbols.State))
            compiled.append(compiled.empty() ? "" : " ").append(token);
        // es_disable and es_enable mark only the step right after a change, so they are collapsed
        // into their steady states after every token, as the writer does.
        if (symbols.State == es_disable) symbols.State = es_disabled;
        if (symbols.State == es_enable) symbols.State = es_enabled;
        at = end;
    }
    return compiled;
}

struct ConditionalCase {
    const char* name;
    const char* text;
    const char* compiled;
};

// Taken together, the rows show that $IF understands defined, not, and, or; an expression it
// cannot evaluate, or one followed by extra text, counts as false; an ELSEIF is taken only if no
// earlier branch was; ENDIF closes an $IF just as IFEND does; ELSE or ENDIF with no open region is
// ignored; and symbol names match regardless of case.
const ConditionalCase kConditionals[] = {
    {"ifdef else endif", "{$IFDEF WIN32} a {$ELSE} b {$ENDIF} c", "a c"},
    {"ifndef", "{$IFNDEF WIN32} a {$ELSE} b {$ENDIF} c", "b c"},
    {"directive case does not matter", "{$ifdef win32} a {$endif} (*$IFDEF LINUX*) b (*$ENDIF*)",
     "a"},
    {"excluded parent keeps both branches out",
     "{$IFDEF A} a {$IFDEF B} b {$ELSE} c {$ENDIF} d {$ENDIF} e", "e"},
    {"excluded parent keeps a nested else-branch out",
     "{$IFDEF A} {$IFDEF B} {$ELSE} {$IFDEF C} {$ENDIF} x {$ENDIF} y {$ENDIF} z", "z"},
    {"included parent", "{$IFDEF WIN32} a {$IFDEF B} b {$ELSE} c {$ENDIF} d {$ENDIF} e", "a c d e"},
    {"if with defined, not, and, or",
     "{$IF defined(WIN32) and not (DEFINED(A) or defined(B))} a {$ELSE} b {$IFEND} c", "a c"},
    {"if with an expression it cannot know is false",
     "{$IF CompilerVersion >= 20} a {$ELSE} b {$ENDIF} c", "b c"},
    {"if with trailing junk is false", "{$IF defined(WIN32) junk} a {$ENDIF} b", "b"},
    {"elseif chain takes the first true branch only",
     "{$IF defined(A)} a {$ELSEIF defined(WIN32)} b {$ELSEIF defined(VER100)} c {$ELSE} d "
     "{$IFEND} e",
     "b e"},
    {"elseif after a taken branch", "{$IFDEF WIN32} a {$ELSEIF defined(WIN32)} b {$ENDIF} c",
     "a c"},
    {"elseif under an excluded parent",
     "{$IFDEF A} {$IF defined(B)} x {$ELSEIF defined(WIN32)} y {$ENDIF} {$ENDIF} z", "z"},
    {"endif closes an if like ifend", "{$IF defined(A)} a {$IFDEF WIN32} b {$ENDIF} {$ENDIF} c",
     "c"},
    {"stray else and endif change nothing", "{$ELSE} a {$ENDIF} b {$ENDIF} {$ELSE} c", "a b c"},
    {"define in excluded code defines nothing",
     "{$IFDEF A} {$DEFINE X} {$ENDIF} {$IFDEF X} x {$ENDIF} y", "y"},
    {"define and undef", "{$DEFINE x} {$IFDEF X} a {$ENDIF} {$UNDEF X} {$IFDEF X} b {$ENDIF}", "a"},
    {"defining twice needs one undef", "{$DEFINE X} {$DEFINE X} {$UNDEF X} {$IFDEF X} a {$ENDIF}",
     ""},
    {"a directive in a line comment is none", "//$IFDEF A\n a", "a"},
    {"deep nesting has no limit",
     "{$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF WIN32} "
     "{$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF WIN32} {$IFDEF A} a {$ELSE} b {$ENDIF} "
     "{$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} {$ENDIF} c",
     "b c"},
};

TEST_F(CompilerSymbolsTest, ConditionalDirectives) {
    for (const auto& c : kConditionals)
        EXPECT_EQ(CompiledWords(c.text), c.compiled) << c.name;
}

// Sixty true IFNDEF levels surround a false IFDEF, so y is kept. After sixty ENDIFs the depth must
// be back to zero, which the trailing region proves by keeping b.
TEST_F(CompilerSymbolsTest, NestingDeeperThanFiftyLevelsStaysBalanced) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "{$IFNDEF A} ";
    text += "{$IFDEF A} x {$ELSE} y {$ENDIF} ";
    for (int i = 0; i < 60; ++i)
        text += "{$ENDIF} ";
    EXPECT_EQ(CompiledWords(text + "{$IFDEF A} a {$ELSE} b {$ENDIF}"), "y b");
}

TEST_F(CompilerSymbolsTest, TransitionStatesTellTheWriterWhatJustChanged) {
    TCompilerSymbols symbols;
    symbols.ProcessComment("{$IFDEF A}");
    EXPECT_EQ(symbols.State, es_disable);
    // The test stands in for the writer here and moves the transition state to its steady state
    // before the next directive.
    symbols.State = es_disabled;
    symbols.ProcessComment("{$IFDEF WIN32}");
    EXPECT_EQ(symbols.State, es_disabled) << "a nested level in excluded code stays excluded";
    symbols.ProcessComment("{$ENDIF}");
    EXPECT_EQ(symbols.State, es_disabled);
    symbols.ProcessComment("{$ELSE}");
    // ELSE of the outer excluded region switches to included code and reports the change as
    // es_enable.
    EXPECT_EQ(symbols.State, es_enable);
    symbols.State = es_enabled;
    symbols.ProcessComment("{$IFDEF WIN32}");
    // Opening an included level inside enabled code reports es_enable again, and Depth counts the
    // open levels: the outer IFDEF A region plus this one make 2.
    EXPECT_EQ(symbols.State, es_enable);
    EXPECT_EQ(symbols.Depth(), 2);
    symbols.ProcessComment("{$ENDIF}");
    symbols.ProcessComment("{$ENDIF}");
    // Closing both levels returns to enabled code, reported as es_enable, with no level left open.
    EXPECT_EQ(symbols.State, es_enable);
    EXPECT_EQ(symbols.Depth(), 0);
}

// The settings strings are split at semicolons, trimmed and upper-cased, so " debug " defines
// DEBUG, and the empty pieces between ";;" add nothing.
TEST_F(CompilerSymbolsTest, SymbolsOfTheSettingsAreUpperCasedAndEmptyPiecesIgnored) {
    CompilerSyms = " debug ; ;Trace ";
    PredefSyms = ";;";
    TCompilerSymbols symbols;
    EXPECT_TRUE(symbols.IsDefined("DEBUG"));
    EXPECT_TRUE(symbols.IsDefined("TRACE"));
    EXPECT_FALSE(symbols.IsDefined("debug")) << "the comparison is exact";
    EXPECT_FALSE(symbols.IsDefined("")) << "an empty piece defines nothing";
    // The name in a directive is upper-cased before the lookup, so {$IFDEF debug} finds DEBUG even
    // though IsDefined("debug") does not.
    EXPECT_EQ(CompiledWords("{$IFDEF debug} a {$ENDIF}"), "a");
    symbols.define("X");
    // Reset drops X, which a directive-style define added after construction.
    symbols.Reset();
    EXPECT_FALSE(symbols.IsDefined("X")) << "Reset forgets what directives defined";
}

// A lookup succeeds only for a whole symbol: prefixes, suffixes and pieces that span two symbols
// such as "2,D" are rejected.
TEST_F(CompilerSymbolsTest, OnlyWholeSymbolsAreDefined) {
    CompilerSyms = "XDEBUG2;DEBUG";
    PredefSyms = "";
    TCompilerSymbols symbols;
    for (const char* part : {"DEBU", "EBUG", "XDEBUG", "DEBUG2", "2,D", "XDEBUG2,DEBUG,"})
        EXPECT_FALSE(symbols.IsDefined(part)) << part;
    // The search does not stop at the partial match inside XDEBUG2 but goes on to the separate
    // DEBUG.
    EXPECT_TRUE(symbols.IsDefined("DEBUG")) << "found after the part of XDEBUG2 that matches";
    EXPECT_TRUE(symbols.IsDefined("XDEBUG2"));
    EXPECT_EQ(CompiledWords("{$IFDEF DEBU} a {$ELSE} b {$ENDIF}"), "b");
}

TEST_F(CompilerSymbolsTest, SwitchDirectivesInActiveCodeOnly) {
    TCompilerSymbols symbols;
    symbols.ProcessComment("{$R+}");
    EXPECT_TRUE(OptionValueByName("RANGECHECKS"));
    symbols.ProcessComment("{$RANGECHECKS OFF}");
    EXPECT_FALSE(OptionValueByName("RANGECHECKS"));
    // A comma list of switches sets none of them, so R stays off, as cleared by the OFF line
    // above.
    symbols.ProcessComment("{$R+,Q-}");
    EXPECT_EQ(GetOnOptionLetters(), "") << "a list of switches changes nothing";
    symbols.ProcessComment("{$BOOLEVAL ON}");
    EXPECT_EQ(GetOnOptionLetters(), "B");
    // {$IFDEF A} leaves State at es_disable without normalizing it, and that state already counts
    // as excluded for switches.
    symbols.ProcessComment("{$IFDEF A}");
    symbols.ProcessComment("{$R+}");
    EXPECT_EQ(GetOnOptionLetters(), "B") << "excluded code sets no switch";
}

TEST_F(CompilerSymbolsTest, IfOptReadsTheSwitchTable) {
    EXPECT_EQ(CompiledWords("{$IFOPT R-} a {$ENDIF} {$IFOPT R+} b {$ENDIF}"), "a");
    SetCompilerOptionFlags("R");
    EXPECT_EQ(CompiledWords("{$IFOPT R-} a {$ENDIF} {$IFOPT R+} b {$ENDIF}"), "b");
    // A long switch name with no sign is true when the switch is on.
    EXPECT_EQ(CompiledWords("{$IFOPT RANGECHECKS} a {$ELSE} b {$ENDIF}"), "a");
}

TEST_F(CompilerSymbolsTest, SwitchTableRoutines) {
    // The table holds twenty letters in a fixed order, ending in the lower-case h and m.
    EXPECT_EQ(GetAllCompilerOptionFlags(), "OAWURIQVBXTPHJDLYChm");
    SetCompilerOptionFlags("ORhm");
    EXPECT_EQ(GetOnOptionLetters(), "ORhm");
    EXPECT_FALSE(OptionValueByName("LONGSTRINGS")) << "letters are compared case-sensitively";
    EXPECT_TRUE(OptionValueByName("HINTS"));
    EXPECT_FALSE(OptionValueByName("NOSUCHSWITCH"));
    // Only the eighteen upper-case letters are written, each as -$ with the letter and + or -,
    // followed by a blank; h and m do not appear.
    EXPECT_EQ(GetAllCompilerOptionFlagsAsSwitches(),
              "-$O+ -$A- -$W- -$U- -$R+ -$I- -$Q- -$V- -$B- -$X- -$T- -$P- -$H- -$J- -$D- -$L- "
              "-$Y- -$C- ");
    // The call records its own name as the most recent trace entry.
    EXPECT_EQ(LastActions.front(), "GetAllCompilerOptionFlagsAsSwitches");
}

TEST_F(CompilerSymbolsTest, RestoreStateBringsBackSymbolsLevelsAndSwitches) {
    TCompilerSymbols symbols;
    symbols.ProcessComment("{$IFDEF WIN32}");
    const TCompilerSymbols::Snapshot saved = symbols.SaveState();
    symbols.ProcessComment("{$DEFINE LOOKED}");
    symbols.ProcessComment("{$R+}");
    symbols.ProcessComment("{$IFDEF A}");
    // The snapshot was taken inside the WIN32 region, so restoring undoes the later define, the R
    // switch and the nested IFDEF A level.
    symbols.RestoreState(saved);
    EXPECT_FALSE(symbols.IsDefined("LOOKED"));
    EXPECT_EQ(GetOnOptionLetters(), "");
    EXPECT_EQ(symbols.Depth(), 1);
    // State comes back as es_enable because that was its value at the snapshot; the test never
    // normalized it.
    EXPECT_EQ(symbols.State, es_enable);
}

TEST_F(CompilerSymbolsTest, DefineAndUndefineAreTraced) {
    TCompilerSymbols symbols;
    symbols.ProcessComment("{$DEFINE Extra}");
    // The traced name is the upper-cased symbol, not the spelling in the directive.
    EXPECT_EQ(LastActions.front(), "TCompilerSymbols.define EXTRA");
    symbols.ProcessComment("{$UNDEF Extra}");
    EXPECT_EQ(LastActions.front(), "TCompilerSymbols.undefine EXTRA");
}

}  // namespace
