// The format oracle must see the damage a writer can do (a number split at a
// wrap, a string's character codes spaced, a comment lost or cut, a blank at
// a line end) and must accept what the options change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fuzz/FormatOracle.h"
#include "engine/fuzz/OracleTokenizer.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// Keeps only each token's text, so a whole tokenization compares in one EXPECT_EQ.
std::vector<std::string> TokenTexts(std::string_view text) {
    std::vector<std::string> texts;
    for (const TOracleToken& token : OracleTokens(text))
        texts.emplace_back(token.Text);
    return texts;
}

// Numbers with fraction or exponent, $, % and & numbers, a quoted string with its #codes and an
// &-escaped word each stay one token, and 1..2 splits into 1, .. and 2; blanks between tokens give
// none, a line comment stops before its trailing blanks, and an unclosed string stops at its line
// end.
TEST(FormatOracle, TokensThatAWriterMustNotSplit) {
    using V = std::vector<std::string>;
    EXPECT_EQ(TokenTexts("x:=0.386852807234541587+66666.5e10-1E-3;"),
              (V{"x", ":=", "0.386852807234541587", "+", "66666.5e10", "-", "1E-3", ";"}));
    EXPECT_EQ(TokenTexts("a[1..2]:=$FF+%101+&17;"),
              (V{"a", "[", "1", "..", "2", "]", ":=", "$FF", "+", "%101", "+", "&17", ";"}));
    EXPECT_EQ(TokenTexts("s:='it''s'#13#10'x'#$1F; &begin"),
              (V{"s", ":=", "'it''s'#13#10'x'#$1F", ";", "&begin"}));
    EXPECT_EQ(TokenTexts("{$I a.inc} (* b\n c *) // d  \ne"),
              (V{"{$I a.inc}", "(* b\n c *)", "// d", "e"}));
    EXPECT_EQ(TokenTexts("'open\nx"), (V{"'open", "x"}));
    // A "#" or "$" that starts nothing is a token of its own.
    EXPECT_EQ(TokenTexts("#$$x#"), (V{"#", "$", "$", "x", "#"}));
}

// One writer output for a source: Style is the begin/end option it was made with, Kept whether
// TokenFaults must find nothing.
struct TOracleCase {
    const char* Name;
    const char* Source;
    const char* Output;
    TBeginEnd_Style Style;
    bool Kept;
};

// Braces do not nest, so in "commented-out code made live" the inserted {wk---} closes the outer
// comment at its }, leaving z := 3; live; a begin/end pair is accepted only when both ends lie
// outside a conditional region or inside the same branch.
const TOracleCase kTokenCases[] = {
    {"letter case of words", "BEGIN X := Y END.", "begin x := y end.\x1A", be_no_change, true},
    {"number split at a wrap", "x := 0.386852807234541587;", "x := 0.\n  386852807234541587;",
     be_no_change, false},
    {"exponent split at a wrap", "x := 66666.5e10;", "x := 66666.5\n  e10;", be_no_change, false},
    {"character codes spaced", "s := 'a'#13#10;", "s := 'a' #13#10;", be_no_change, false},
    {"comment lost", "begin {keep me} ; end", "begin ; end", be_no_change, false},
    {"comment's letter case", "{Keep}", "{keep}", be_no_change, false},
    {"comment's line breaks in another convention", "{a\r\nb\rc}", "{a\nb\nc}", be_no_change, true},
    {"comment cut at a line break", "{a\r\nbc}", "{a\nb}", be_no_change, false},
    {"end-of-file mark after a comment never closed", "end. { open", "end. { open \x1A\r\n",
     be_no_change, true},
    {"comment never closed cut before the end-of-file mark", "end. { open", "end. { op\x1A",
     be_no_change, false},
    {"commented-out code made live", "{ disabled:\n z := 3;\n}",
     "{ disabled:\n{wk---}\n z := 3;\n}", be_no_change, false},
    {"empty statements dropped", "begin a;; b; end", "begin a; b end", be_no_change, true},
    {"a needed ; dropped", "begin a; b end", "begin a b end", be_no_change, false},
    {"stray ; dropped", "{c} ; var x: t; implementation ; procedure p;",
     "{c} var x: t; implementation procedure p;", be_no_change, true},
    {"generated block", "procedure p; begin end;",
     "{wk-----------------------------------------------------------------------\n"
     "  Name: p\n"
     "-----------------------------------------------------------------------wk}\n"
     "procedure p; begin end;",
     be_no_change, true},
    {"pair added", "if a then b;", "if a then begin b end;", be_add, true},
    {"half a pair added", "if a then b c;", "if a then begin b c;", be_add, false},
    {"pair added without be_add", "if a then b;", "if a then begin b end;", be_no_change, false},
    {"pair removed", "while a do begin x := 1; end;", "while a do x := 1;", be_remove, true},
    {"word lost under be_remove", "while a do begin x := 1; end;", "while a do x := ;", be_remove,
     false},
    {"pair added around a region", "if a then {$ifdef x} b {$else} c {$endif};",
     "if a then begin {$ifdef x} b {$else} c {$endif} end;", be_add, true},
    {"pair added inside a branch", "{$ifdef x} if a then b; {$endif}",
     "{$ifdef x} if a then begin b end; {$endif}", be_add, true},
    {"pair split by else", "else {$ifdef x} b; {$else} c; {$endif} end.",
     "else begin {$ifdef x} b end; {$else} c; {$endif} end.", be_add, false},
    {"pair begun in a branch ended after the region",
     "{$ifdef x} if a then {$else} if b then {$endif} c;",
     "{$ifdef x} if a then begin {$else} if b then {$endif} c end;", be_add, false},
    {"pair removed across a region",
     "if a then begin (*$ifdef x*) b end; (*$else*) c end; (*$endif*)",
     "if a then (*$ifdef x*) b; (*$else*) c end; (*$endif*)", be_remove, false},
};

// Each case sets only its begin/end style; all other options keep their defaults.
TEST(FormatOracle, TokensKeptAllowOnlyWhatTheOptionsChange) {
    for (const TOracleCase& oracleCase : kTokenCases) {
        SCOPED_TRACE(oracleCase.Name);
        TEngineOptions options;
        options.BeginEnd_Style = oracleCase.Style;
        EXPECT_EQ(TokenFaults(oracleCase.Source, oracleCase.Output, options).empty(),
                  oracleCase.Kept);
    }
}

TEST(FormatOracle, BlanksAtLineEndsOnlyInCommentsOrTextKeptAsWritten) {
    using V = std::vector<std::size_t>;
    EXPECT_EQ(BlankEndedLines("a; \nb;\t\nc;\n"), (V{1, 2}));
    EXPECT_EQ(BlankEndedLines("a;\nb;\n"), V{});
    EXPECT_EQ(BlankEndedLines("{ one  \n two }\n(* three \n*)\n"), V{}) << "a comment's own text";
    EXPECT_EQ(BlankEndedLines("{$ifdef x}\n  old;  \n{$endif}\n"), V{2})
        << "excluded code is laid out like all other lines";
    EXPECT_EQ(BlankEndedLines("{$ifdef x}  \n  old;\n{$endif}\n"), V{1});
    EXPECT_EQ(BlankEndedLines("x := 'a '; \n"), V{1});
    EXPECT_EQ(BlankEndedLines("x := 'open  \ny;\n"), V{1})
        << "a string open to its line's end ends before the blanks";
    EXPECT_EQ(BlankEndedLines("{ open  \nto the end  "), V{2})
        << "a comment open to the end of the text ends before the blanks";
    EXPECT_EQ(BlankEndedLines("{.wk off}\na ;  \n{.WK ON}\nb; \n(*.wk-*) c; \n"), (V{4}))
        << "text that the formatting-off marker keeps as written";
    EXPECT_EQ(TrailingBlankFaults("a; \nb; \nc; \nd; \n").size(), 3u);
}

TEST(FormatOracle, DirectivesThatMoveAwayFromTheLineOfTheirCodeAreCounted) {
    const char* source =
        "function f: integer; {$ifdef a}inline;{$endif}\n"
        "{$ifdef b}\n"
        "x := 1; {$else} y := 2; {$endif}\n";
    EXPECT_EQ(DirectivesMovedOffTheirLine(source, source), 0u);
    EXPECT_EQ(DirectivesMovedOffTheirLine(source,
                                          "function f: integer;\n"
                                          "{$ifdef a}inline;{$endif}\n"
                                          "{$ifdef b}\n"
                                          "x := 1;\n{$else}\ny := 2; {$endif}\n"),
              0u)
        << "the line directly after the code's is still the code's";
    // A blank line puts {$ifdef a} and {$else} two lines below their code, giving 2; the {$endif}
    // stays after y := 2.
    EXPECT_EQ(DirectivesMovedOffTheirLine(source,
                                          "function f: integer;\n\n"
                                          "{$ifdef a}inline;{$endif}\n"
                                          "{$ifdef b}\n"
                                          "x := 1;\n\n{$else}\ny := 2; {$endif}\n"),
              2u);
    // Here {$ifdef b} starts the text and {$endif} follows blank lines, so neither stood after
    // code.
    EXPECT_EQ(DirectivesMovedOffTheirLine("{$ifdef b}\n  x;\n\n\n  {$endif}",
                                          "{$ifdef b} x;\n\n\n{$endif}"),
              0u)
        << "only directives that stood after code count";
}

// A caller that limits the engine's runs sees each of them: the first and the
// second run over the outputs, each started and ended.
TEST(FormatOracle, EachRunOfTheEngineIsShownToTheWatch) {
    // Writes [ at each start and ] at each end, so order and pairing show in one string.
    struct TCountingWatch final : IEngineRunWatch {
        void RunStarts() override { Events += "["; }
        void RunEnded() override { Events += "]"; }
        std::string Events;
    } watch;
    TTempFolder folder;
    WriteTextFile(folder / "tree/u.pas", "unit u; interface implementation end.");
    std::filesystem::create_directories(folder / "work");
    // One unit in tree, formatted with the first option set, with outputs in work/.
    const TOracleReport report = CheckFormatting(folder / "tree", folder / "tree/u.pas",
                                                 OracleOptionSets()[0], folder / "work/", &watch);
    // front() runs only when the expectation fails, that is, when Faults is not empty.
    EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
    EXPECT_EQ(report.Reruns, 1u);
    // Two runs, the second over the outputs, each ended before the next starts, which matches the
    // one rerun counted above.
    EXPECT_EQ(watch.Events, "[][]");
}

}  // namespace
