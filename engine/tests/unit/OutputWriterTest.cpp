// The output writer's protocol: layout through a real parse with the echo
// grammar, wrapping and errors on the writer's state directly.

#include <gtest/gtest.h>

#include <string>

#include "engine/PasPPrint.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// --- Layout through whole parses -----------------------------------------

TEST(OutputWriterLayout, IndentAndUnindent) {
    // A case is a name, the input, the expected output and an optional setup that changes options.
    // With IndentSize 150 the nested "a;" sits at 300 spaces, so wide indentation is written in
    // full.
    const TLayoutCase cases[] = {
        {"statements end their line", "program p; begin a; b; end.",
         "program p;\nbegin\n  a;\n  b;\nend."},
        {"nested blocks", "begin begin a; end; end.", "begin\n  begin\n    a;\n  end;\nend."},
        {"wide indentation", "begin begin a; end; end.",
         "begin\n" + std::string(150, ' ') + "begin\n" + std::string(300, ' ') + "a;\n" +
             std::string(150, ' ') + "end;\nend.",
         [](TPasPPrint& engine) { engine.Options.IndentSize = 150; }},
    };
    ExpectFormats(cases);
}

TEST(OutputWriterLayout, ReservedWordCase) {
    // Builds a setup for each style. The style is captured by value so that each case keeps its
    // own.
    const auto style = [](TReservedWordStyle wordStyle) {
        return [wordStyle](TPasPPrint& engine) { engine.Options.Pascal_word_style = wordStyle; };
    };
    // Only reserved words follow the style: "A" stays "A" under rw_lower, and rw_none keeps
    // "bEgIn" exactly as written.
    const TLayoutCase cases[] = {
        {"upper first", "BEGIN a; END.", "Begin\n  a;\nEnd.", style(rw_upperfirst)},
        {"lower", "Begin A; eNd.", "begin\n  A;\nend.", style(rw_lower)},
        {"upper", "begin a; end.", "BEGIN\n  a;\nEND.", style(rw_upper)},
        {"unchanged", "bEgIn a; EnD.", "bEgIn\n  a;\nEnD.", style(rw_none)},
    };
    ExpectFormats(cases);
}

TEST(OutputWriterLayout, IdentifierSpelling) {
    // The first spelling in the text, here the declaration's "myVar", becomes the spelling of
    // every later "MYVAR" or "myvar". With RenameIds off, each use keeps its own case.
    const TLayoutCase cases[] = {
        {"first spelling wins", "var myVar; begin MYVAR; myvar; end.",
         "var myVar;\nbegin\n  myVar;\n  myVar;\nend."},
        {"spelling kept without RenameIds", "var myVar; begin MYVAR; end.",
         "var myVar;\nbegin\n  MYVAR;\nend.",
         [](TPasPPrint& engine) { engine.Options.RenameIds = false; }},
    };
    ExpectFormats(cases);
}

TEST(OutputWriterLayout, Wrapping) {
    // At 20 columns, "x := bbbbbbbb +" ends at column 15, and " cccccccc" would reach 24, so the
    // break comes before it. Without IndentWrapped the continuation starts at column 0; with it,
    // two spaces in.
    const auto columns20 = [](TPasPPrint& engine) { engine.Options.Columns = 20; };
    const TLayoutCase cases[] = {
        {"a line breaks before the word that passes the limit",
         "x := bbbbbbbb + cccccccc + dddddddd;", "x := bbbbbbbb +\ncccccccc + dddddddd;\n",
         columns20},
        {"after := a word may pass the limit by 5", "x := aaaaaaaaaaaaaaaa;",
         "x := aaaaaaaaaaaaaaaa;\n", columns20},
        {"a semicolon never starts a line", "aaaaaaaaaaaaaaaaaaa;", "aaaaaaaaaaaaaaaaaaa;\n",
         columns20},
        {"a continuation is indented when asked", "x := bbbbbbbb + cccccccc;",
         "x := bbbbbbbb +\n  cccccccc;\n",
         [](TPasPPrint& engine) {
             engine.Options.Columns = 20;
             engine.Options.IndentWrapped = true;
         }},
    };
    ExpectFormats(cases);
}

TEST(OutputWriterLayout, Comments) {
    // A conditional directive moves to column 1 even inside a block, together with a directive on
    // the same line. One that directly follows code joins that code's line after a space, and the
    // next statement then starts a new line.
    const TLayoutCase cases[] = {
        {"a trailing comment stays on its line", "begin a; // note\nb; end.",
         "begin\n  a; // note\n  b;\nend."},
        {"a trailing comment at the outer level stays too", "a; { note }\nb;", "a; { note }\nb;\n"},
        {"a comment on its own line keeps it", "begin a;\n{ own line }\nb; end.",
         "begin\n  a;\n  { own line }\n  b;\nend."},
        {"a comment after the last token", "end. // done", "end. // done\n"},
        {"a conditional directive goes to column 1", "begin a;\n  {$DEFINE X} {$R+}\nb; end.",
         "begin\n  a;\n{$DEFINE X} {$R+}\n  b;\nend."},
        {"a conditional directive stays on the line of the code it follows", "a;{$DEFINE X}b;",
         "a; {$DEFINE X}\nb;\n"},
    };
    ExpectFormats(cases);
}

TEST(OutputWriterLayout, RawRegionsAreCopiedByteForByte) {
    // The switch comment {.wk off} is itself indented, while everything after it through {.wk on}
    // keeps its source spacing. Code under a false {$IFDEF}, or in the {$ELSE} part of a true
    // {$IFNDEF}, is likewise copied byte for byte.
    const TLayoutCase cases[] = {
        {"formatting off", "begin a;\n{.wk off}\n  x  :=   1 ;   Y(2 ) ;\n{.wk on}\nb; end.",
         "begin\n  a;\n  {.wk off}\n  x  :=   1 ;   Y(2 ) ;\n{.wk on}\n  b;\nend."},
        {"excluded code", "begin\n  a;\n{$IFDEF NEVER}\n   junk  junk;\n{$ENDIF}\n  b;\nend.",
         "begin\n  a;\n{$IFDEF NEVER}\n   junk  junk;\n{$ENDIF}\n  b;\nend."},
        {"excluded code after ELSE", "{$IFNDEF NEVER}a;{$ELSE}  b ;{$ENDIF}c;",
         "{$IFNDEF NEVER}\na; {$ELSE}  b ;{$ENDIF}\nc;\n"},
    };
    ExpectFormats(cases);
}

TEST(OutputWriterLayout, ExcludedCodeIsNeverTakenBack) {
    TTempFolder folder;
    const TFormatRun run =
        FormatWithEcho(folder, "a {$IFDEF NEVER} junk; {$ENDIF}\nb", [](TPasPPrint& engine) {
            // A grammar that reads two tokens and then tries to delete ten characters. None of the
            // deletions reaches back into the excluded region or the "a" written before it.
            engine.Grammar = [](TPasPPrint& e) {
                e.Writer.NextToken();
                e.Writer.NextToken();
                for (int i = 0; i < 10; ++i)
                    e.Writer.DeleteLastChar();
            };
        });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_EQ(run.Output, "a {$IFDEF NEVER} junk; {$ENDIF}\n");
}

TEST(OutputWriterLayout, CodeExcludedToTheEndOfTheFileIsFatal) {
    TTempFolder folder;
    const TFormatRun run = FormatWithEcho(folder, "a;\n{$IFDEF NEVER}\nb;\n");
    EXPECT_FALSE(run.Result);
    ASSERT_EQ(run.Warnings.Lines.size(), 2u);
    EXPECT_EQ(run.Warnings.Lines[0].first, run.SourceFile + ", 4: {$IFDEF} structure invalid");
    EXPECT_EQ(run.Warnings.Lines[1].first, "Parsing aborted.");
}

// Scrambled layout has random letter case, so it is compared by its tokens;
// a line comment that stays must still end its line.
TEST(OutputWriterLayout, ScrambledLayoutKeepsEveryCodeToken) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string input =
        "program p; { ordinary }\n{$R *.res}\nbegin // line\n  writeln('Hello', x); //.in probe\n"
        "end.";
    // Scrambling at 30 columns drops the ordinary comments. TokensOf then compares every code
    // token of the output with the source's code tokens plus only those comments that
    // IsSpecialComment accepts.
    const TFormatRun run = FormatWithEcho(folder, input, [](TPasPPrint& engine) {
        engine.InstrumentAction = tia_scramble;
        engine.Options.Columns = 30;
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    const auto special = [](const std::string& comment) { return IsSpecialComment(comment); };
    EXPECT_EQ(TokensOf(run.OutFile, AnyComment), TokensOf(run.SourceFile, special));
    EXPECT_EQ(run.Output.find("ordinary"), std::string::npos);
    EXPECT_EQ(run.Output.find("line"), std::string::npos);
    // No indentation of the writer's own; lines break only at the column limit.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        std::string line;
        for (const char c : run.Output) {
            if (c == '\n')
                split.push_back(std::exchange(line, {}));
            else if (c != '\r')
                line += c;
        }
        split.push_back(line);
        return split;
    }();
    EXPECT_GT(lines.size(), 1u) << run.Output;
    for (const std::string& line : lines) {
        // 36 allows up to six bytes past the 30 columns set, for words that may run over the
        // limit.
        EXPECT_LE(line.size(), 36u) << line;
        EXPECT_FALSE(line.starts_with(' ')) << line;
    }
}

TEST(OutputWriterLayout, LearnSpellingsRecordsDifferingSpellings) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    dictionary.Dictionary.insert("myvar", "MyVar");
    std::vector<std::pair<std::string, std::string>> learned;
    const TFormatRun run =
        FormatWithEcho(folder, "myvar;\nMyVar;\nMYVAR;\n", [&](TPasPPrint& engine) {
            engine.LearnSpellings = true;
            // Captures the engine's own grammar by value before replacing it. The wrapper then
            // runs that grammar and copies LearnedSpellings while the engine is still live.
            engine.Grammar = [&learned, grammar = engine.Grammar](TPasPPrint& e) {
                grammar(e);
                learned = e.LearnedSpellings;
            };
        });
    ASSERT_TRUE(run.Result);
    // The dictionary already holds "MyVar", so the use spelled "MyVar" is not recorded, and each
    // other spelling is recorded once with the dictionary's form.
    EXPECT_EQ(learned, (std::vector<std::pair<std::string, std::string>>{{"myvar", "MyVar"},
                                                                         {"MYVAR", "MyVar"}}));
    EXPECT_EQ(run.Output, "myvar;\nMyVar;\nMYVAR;\n") << "learning leaves the text as written";
}

// --- The writer's state directly -------------------------------------------

// An engine whose writer writes into a stream of the test's own.
class WriterState : public ::testing::Test {
  protected:
    // Every write goes to Stream, so the tests can read the exact text, and the limit is fixed at
    // 80 for the column arithmetic below.
    void SetUp() override {
        Engine.Writer.Output = &Stream;
        Engine.Options.Columns = 80;
    }
    // Puts the writer at `column` on a fresh line indented by `indent`, text
    // standing from the indentation on.
    void StartLine(int indent, int column) {
        // Writes the line straight into the stream and then sets the writer's IndentColumn and
        // Column to match it. This needs column >= indent, or the x count would be negative.
        Stream.Write("\r\n" + std::string(static_cast<std::size_t>(indent), ' ') +
                     std::string(static_cast<std::size_t>(column - indent), 'x'));
        Engine.Writer.IndentColumn = indent;
        Engine.Writer.Column = column;
    }
    std::string LastLine() const {
        const std::string& text = Stream.Text();
        // With no '\n', rfind yields npos, and npos + 1 wraps to 0, giving the whole text.
        return text.substr(text.rfind('\n') + 1);
    }

    TPasPPrint Engine;
    TMyStream Stream{"state.pp"};
    // Declared after Engine, so Engine is already constructed when this reference is bound.
    TOutputWriter& Writer = Engine.Writer;
};

TEST_F(WriterState, AWordThatPassesTheLimitStartsANewLine) {
    Writer.EmitText("x");
    StartLine(4, 78);
    // 78 + 5 = 83 passes 80, so "begin" starts a new line at indentation 4, followed by a space.
    // That break is the writer's first, so OutputLine is 1.
    Writer.EmitText("begin");
    EXPECT_EQ(LastLine(), "    begin ");
    EXPECT_EQ(Writer.OutputLine, 1);
}

TEST_F(WriterState, AfterAnOpeningBracketTheLimitIsFiveColumnsFurther) {
    Writer.EmitText("(");
    StartLine(4, 78);
    Writer.EmitText("begin");
    // 78 + "begin" + its space = 84, within the wider limit of 85 that applies after "(".
    EXPECT_EQ(Writer.Column, 84) << "78 + 5 stays within 85";
    Writer.Column = 81;
    Writer.EmitText("begin");
    EXPECT_EQ(LastLine(), "    begin ") << "81 + 5 passes 85";
}

TEST_F(WriterState, ContinuationLinesStartAtTheWrapColumnOrAThirdOfTheWay) {
    struct Case {
        int WrapColumn;
        int ExpectedColumn;
    };
    // A wrap column of 40 is used as given. At 70 the continuation starts at 26 instead, as the
    // test's name says. In both cases 76 + 5 = 81 passes 80, so the word wraps.
    for (const Case c : {Case{40, 40}, Case{70, 26}}) {
        SCOPED_TRACE(c.WrapColumn);
        Writer.EmitText("x");
        StartLine(4, 76);
        Writer.WrapColumn = c.WrapColumn;
        Writer.EmitText("begin");
        EXPECT_EQ(LastLine(),
                  std::string(static_cast<std::size_t>(c.ExpectedColumn), ' ') + "begin ");
    }
}

TEST_F(WriterState, StepsBackNeverTakeRawText) {
    Writer.EmitText("a");
    // Raw text ending in CR LF moves the writer to column 0 of a new output line.
    Writer.WriteRaw("{$I defs.inc}\r\n");
    EXPECT_EQ(Writer.Column, 0) << "the column follows the last line break of raw text";
    EXPECT_EQ(Writer.OutputLine, 1);
    for (int i = 0; i < 5; ++i)
        Writer.DeleteLastChar();
    Writer.Unindent();
    // Neither the five deletions nor Unindent take anything from the raw text. The space after "a"
    // came from EmitText before the raw write.
    EXPECT_EQ(Stream.Text(), "a {$I defs.inc}\r\n");
}

TEST_F(WriterState, DeleteLastCharOnABlankLineJoinsThePreviousLine) {
    Writer.IndentColumn = 2;
    Writer.EmitText("a");
    Writer.NewLine();
    Writer.DeleteLastChar();
    EXPECT_EQ(Stream.Text(), "a");
    EXPECT_EQ(Writer.OutputLine, 0);
    // After joining, the writer cannot know the column, so it sets Column to the 80-column limit
    // and the next word wraps.
    EXPECT_EQ(Writer.Column, 80) << "the column is unknown, so the next word wraps";
}

TEST_F(WriterState, TwentyErrorsAreReportedAndTheTwentyFirstStopsTheParse) {
    TRecordingWarningList warnings;
    Engine.WarningListbox = &warnings;
    // A leading "!" marks an error. The "!" is not part of the listed text, and the twenty errors
    // allowed do not throw.
    for (int i = 1; i <= 20; ++i)
        EXPECT_NO_THROW(Writer.ReportError("!error " + std::to_string(i)));
    try {
        Writer.ReportError("!error 21");
        FAIL() << "the 21st error must stop the parse";
    } catch (const MyException& stop) {
        EXPECT_STREQ(stop.what(), "Too many errors");
    }
    EXPECT_EQ(Writer.ErrorCount, 21);
    ASSERT_EQ(warnings.Lines.size(), 21u);
    // The text before the comma is empty because no file name was set on the scanner here.
    EXPECT_EQ(warnings.Lines.back().first, ", 1: error 21");
    EXPECT_EQ(warnings.Shown, 21);
}

TEST_F(WriterState, AFatalMessageIsCountedShownAndStopsTheParse) {
    TRecordingWarningList warnings;
    Engine.WarningListbox = &warnings;
    // A leading "*" marks a fatal message. It is counted and listed without the "*", and it throws
    // at once.
    EXPECT_THROW(Writer.ReportError("*{$IFDEF} structure invalid"), MyException);
    EXPECT_EQ(Writer.ErrorCount, 1);
    ASSERT_EQ(warnings.Lines.size(), 1u);
    EXPECT_EQ(warnings.Lines[0].first, ", 1: {$IFDEF} structure invalid");
}

TEST_F(WriterState, AnErrorCountsWithoutAWarningList) {
    // With no warning list set, the error is still counted and does not throw.
    Writer.ReportError("!lost");
    EXPECT_EQ(Writer.ErrorCount, 1);
}

TEST_F(WriterState, AnExpectedTokenIsAnErrorOnlyWhenItDiffers) {
    TRecordingWarningList warnings;
    Engine.WarningListbox = &warnings;
    Writer.CurrentToken = "Do";
    Writer.CurrentTokenLower = "do";
    // Text without "!" or "*" is a token the grammar expects. It is compared with
    // CurrentTokenLower, so "do" matches the token read as "Do".
    Writer.ReportError("do");
    EXPECT_EQ(Writer.ErrorCount, 0);
    Writer.ReportError("then");
    EXPECT_EQ(Writer.ErrorCount, 1);
    ASSERT_EQ(warnings.Lines.size(), 1u);
    // The message quotes the token as read, with its case. An expected-token error is listed, but
    // Shown stays 0.
    EXPECT_EQ(warnings.Lines[0].first, ", 1: \"then\" instead of \"Do\" expected.");
    EXPECT_EQ(warnings.Shown, 0) << "an expected token does not bring the list up";

    Writer.CurrentToken = std::string(300, 'x');
    Writer.ReportError("then");
    // A 300-character current token leaves 255 bytes after the ", 1: " prefix, so the listed
    // message is limited to 255 bytes.
    EXPECT_EQ(warnings.Lines[1].first.size(), std::string(", 1: ").size() + 255);
}

// The pattern tokens come from the tokens read, each once; neither the token
// expected nor the text of an error is one.
TEST_F(WriterState, UnderScopeCheckTheErrorRoutineAddsNoPatternToken) {
    // Under tia_checkscope the matching "begin" counts nothing, while "do" and "!bad" count as the
    // two errors. None of them adds a pattern token.
    Engine.InstrumentAction = tia_checkscope;
    Writer.CurrentTokenLower = "begin";
    Writer.OutputLine = 6;
    Writer.ReportError("begin");
    Writer.ReportError("do");
    Writer.ReportError("!bad");
    EXPECT_EQ(Writer.ErrorCount, 2);
    EXPECT_TRUE(Engine.PatternTokens.Empty());
}

TEST_F(WriterState, ResourceDirectivesNameTheFileBeingRead) {
    Engine.Scanner.SetFileName("/projects/demo/Unit1.pas");
    // "*" takes the base name of the file being read, while the extension keeps its case ("RES"
    // stays upper). Both brace and "(* *)" forms are handled, and a named resource or a plain
    // comment stays unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"{$R *.res}", "{$R Unit1.res}"},
        {"(*$R *.RES*)", "(*$R Unit1.RES*)"},
        {"{$R other.res}", "{$R other.res}"},
        {"{ *.res }", "{ *.res }"},
    };
    for (const auto& [token, expected] : cases) {
        std::string fixed = token;
        Writer.FixResourceDirective(fixed);
        EXPECT_EQ(fixed, expected);
    }
}

TEST(OutputWriterHelpers, StripCommentDelimiters) {
    // Only the delimiters are removed, and the spaces around them stay, giving three spaces
    // between the parts. Nested braces are removed too: "{{x}}" becomes "x".
    EXPECT_EQ(TOutputWriter::StripCommentDelimiters("{ a } (* b *) // c"), " a   b   c");
    EXPECT_EQ(TOutputWriter::StripCommentDelimiters("{{x}}"), "x");
}

TEST(OutputWriterHelpers, IsAllDigits) {
    EXPECT_TRUE(TOutputWriter::IsAllDigits("0123"));
    // The empty string does not count as all digits.
    EXPECT_FALSE(TOutputWriter::IsAllDigits(""));
    EXPECT_FALSE(TOutputWriter::IsAllDigits("12a"));
}

}  // namespace
