// The comment-block pass over real parses: the file header, routine blocks
// with every item, what survives a second run, damaged old blocks, the
// alignment of declarations and the charts' line numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/blocks/CommentBlockAlign.h"
#include "engine/blocks/CommentBlockRoutine.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/blocks/UserNames.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// A fixed moment; every expected date is formatted from the same clock, so the
// tests hold in any time zone and on any day.
std::time_t FixedTime() {
    return 1700000000;
}

// Fixed clock and user names for one test.
class CommentBlockPass : public ::testing::Test {
  protected:
    void SetUp() override {
        CommentBlockClock = FixedTime;
        UserNameShort = "ada";
        UserNameLong = "Ada Lovelace";
        Today = FormatCommentTime("%m/%d/%y");
    }
    void TearDown() override {
        CommentBlockClock = SavedClock;
        UserNameShort = SavedShort;
        UserNameLong = SavedLong;
    }

    // Formats `input` with comment blocks as `setup` leaves them on top of
    // the main window's layout.
    TFormatRun Format(const std::string& input, const TEngineSetup& setup = {}) {
        return FormatWithGrammar(Folder, input, [&](TPasPPrint& engine) {
            engine.Options.Header = true;
            engine.Options.FHeader = true;
            engine.Options.Copyright = false;
            if (setup) setup(engine);
        });
    }
    // The output of formatting `input` twice: the code's layout and the
    // routines' checksums no longer change.
    std::string Settled(const std::string& input, const TEngineSetup& setup = {}) {
        const TFormatRun first = Format(input, setup);
        EXPECT_TRUE(first.Result) << first.Warnings.AllText();
        const TFormatRun second = Format(first.Output, setup);
        EXPECT_TRUE(second.Result) << second.Warnings.AllText();
        return second.Output;
    }

    TTempFolder Folder;
    TScopedDictionary Dictionary;
    std::string Today;

  private:
    TCommentClock SavedClock = CommentBlockClock;
    std::string SavedShort = UserNameShort;
    std::string SavedLong = UserNameLong;
};

const std::string kStart = CommentBlockStart;
const std::string kEnd = CommentBlockEnd;

void Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const char* const kSmallUnit =
    "unit u;\n"
    "interface\n"
    "implementation\n"
    "\n"
    "function Add(x, y: Integer): Integer;\n"
    "begin\n"
    "  { adds both }\n"
    "  if x > 0 then\n"
    "    Result := x + y;\n"
    "end;\n"
    "\n"
    "procedure P;\n"
    "begin\n"
    "end;\n"
    "\n"
    "end.\n";

// Every item of the comment order once, in the order of the enumeration.
// The lines of the block that `order` makes for `routine` in `language`
// where there was no old block.
std::vector<std::string> BlockLines(const TFunctionDefinitionBlock& routine,
                                    const std::array<TFunctionCommentOptions, 31>& order,
                                    int language) {
    TJoinedLines block;
    AddRoutineBlock(block, routine, ReadUserBlockTexts({}, routine), order, language);
    return SplitLines(block.Text);
}

void EveryItem(TPasPPrint& engine) {
    engine.Options.FunctionCommentOrder.fill(fco_Nothing);
    for (int item = fco_Function_Name; item < fco_Nothing; ++item)
        engine.Options.FunctionCommentOrder[static_cast<std::size_t>(item)] =
            static_cast<TFunctionCommentOptions>(item);
}

TEST(CommentBlockText, LinesEndAtCrLfLfOrCrAndTheRestIsALine) {
    const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b", ""}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n\r\n\r", {"", "", "", ""}},
        {"one\r\ntwo\rthree\nfour\r\n", {"one", "two", "three", "four", ""}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(SplitLineViews(text), lines) << testing::PrintToString(std::string(text));
        EXPECT_EQ(SplitLines(std::string(text)),
                  std::vector<std::string>(lines.begin(), lines.end()));
    }
}

// A large text of short lines, in each style of line breaks: the views of
// its lines hold no room beyond them (the vector was never grown).
TEST(CommentBlockText, TheLinesOfALargeTextOfOneStyleTakeNoRoomBeyondThem) {
    constexpr int kLines = 100'000;
    for (const std::string_view lineBreak : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (int i = 0; i < kLines; ++i)
            text.append(std::to_string(i)).append(lineBreak);
        const std::vector<std::string_view> lines = SplitLineViews(text);
        ASSERT_EQ(lines.size(), std::size_t{kLines} + 1);
        EXPECT_EQ(lines.capacity(), lines.size());
        EXPECT_EQ(lines[54321], "54321");
        EXPECT_EQ(lines.back(), "");
    }
}

// Lines joined in small pieces come out as the same lines joined whole,
// each piece ending where a line ends, or a long line going on by itself.
TEST(CommentBlockText, LinesHandedOnInPiecesAreTheLinesJoined) {
    const std::vector<std::string> lines = {"unit u;", "", "a long line of the unit",
                                            "x",       "", "the end"};
    std::string joined;
    for (const std::string& line : lines)
        joined += (&line == &lines.front() ? "" : "\n") + line;
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    for (std::size_t pieceSize = 1; pieceSize <= joined.size() + 1; ++pieceSize)
        for (std::size_t split = 0; split <= lines.size(); ++split) {
            std::string written;
            TJoinedLines out;
            out.HandOnInPieces(
                [&](std::string_view piece) {
                    EXPECT_TRUE(written.empty() || piece.starts_with('\n') ||
                                (written.ends_with('\n') && piece.size() >= pieceSize &&
                                 piece.find('\n') == std::string_view::npos))
                        << pieceSize;
                    written += piece;
                },
                pieceSize);
            out.AddRange(views, 0, split);
            for (std::size_t line = split; line < lines.size(); ++line)
                out.Add(lines[line]);
            out.Finish();
            EXPECT_EQ(written, joined) << pieceSize << " " << split;
            EXPECT_EQ(out.Count, lines.size());
        }
}

// A unit whose output is many pieces long comes out in the line breaks and
// with the byte-order mark of its source: the same text, whatever the
// convention, as the test's own conversion of the output of its LF copy.
TEST_F(CommentBlockPass, ALargeOutputKeepsItsSourcesLineBreaksAndMark) {
    constexpr int kRoutines = 1200;
    std::string unit = "unit big;\ninterface\nimplementation\n\n";
    for (int routine = 0; routine < kRoutines; ++routine)
        unit += "function F" + std::to_string(routine) +
                "(x, y: Integer): Integer;\nbegin\n  Result := x + y;\nend;\n\n";
    unit += "end.\n";
    const TFormatRun lf = Format(unit);
    ASSERT_TRUE(lf.Result) << lf.Warnings.AllText();
    ASSERT_GT(lf.Output.size(), 512u * 1024);
    EXPECT_EQ(Count(lf.Output, kStart), kRoutines + 1);
    EXPECT_EQ(lf.Output.find('\r'), std::string::npos);
    const auto withBreaks = [](const std::string& text, const std::string& lineBreak) {
        std::string result;
        for (const char c : text)
            result += c == '\n' ? lineBreak : std::string(1, c);
        return result;
    };
    for (const std::string lineBreak : {"\r\n", "\r"})
        for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
            const TFormatRun run = Format(mark + withBreaks(unit, lineBreak));
            ASSERT_TRUE(run.Result) << run.Warnings.AllText();
            EXPECT_TRUE(run.Output == mark + withBreaks(lf.Output, lineBreak))
                << lineBreak.size() << " " << mark.size();
        }
}

TEST_F(CommentBlockPass, HeaderAndRoutineBlocksWithEveryItem) {
    const std::string project = Folder / "proj/app.dpr";
    WriteTextFile(Folder / "proj/app.dof", "[Version Info Keys]\nFileVersion=1.2.0.7\nBuild=7\n");
    TRecordingProjectHost host;
    host.ProjectFile = project;
    const TFormatRun run = Format(kSmallUnit, [&](TPasPPrint& engine) {
        engine.ProjectHost = &host;
        engine.Options.Copyright = true;
        engine.Options.CopyrightText =
            "(c) $USER\r\nVersion $VERSION, Build $BUILD\r\n$TODAY|$NOW|$TIME";
        EveryItem(engine);
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    const std::string today = FormatCommentTime("%Y-%m-%d");
    const std::string time = FormatCommentTime("%H:%M");
    const std::string history = "  " + Today + " ada      ";
    EXPECT_EQ(run.Output,
              kStart +
                  "\n\n"
                  "  (c) Ada Lovelace\n"
                  "  Version 1.2.0.7, Build 7\n"
                  "  " +
                  today + "|" + today + " " + time + "|" + time +
                  "\n"
                  "\n"
                  "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
                  "  -------------------------------------------------------------------\n"
                  "  Add                                                           33%   2\n"
                  "  P                                                              0%   1\n" +
                  kEnd +
                  "\n"
                  "unit u;\n\ninterface\n\nimplementation\n\n" +
                  kStart +
                  "\n"
                  "  Name:       Add\n"
                  "  Parameters:\n     x\n     y\n"
                  "  Returns:\n     Integer\n"
                  "  1 comments in 3 lines = 33%\n"
                  "  Purpose:\n"
                  "   (please describe the routine's purpose here, then add an empty line)\n"
                  "     adds both\n"
                  "  Cyclometric Complexity: 2 \n"
                  "  Date     Coder    CRC Comment\n" +
                  history +
                  "ED  Initial version!\n"
                  "\n"
                  "  Cyclometric Complexity: 2               , 1 comments in 3 lines = 33%\n"
                  "  Lines Of Code: 3\n"
                  "  Cyclometric Complexity: 2               , Lines Of Code: 3\n" +
                  kEnd +
                  "\n"
                  "function Add(x, y: Integer): Integer;\nbegin\n  { adds both }\n"
                  "  if x>0 then\n    Result := x + y\nend;\n\n\n" +
                  kStart +
                  "\n"
                  "  Name:       P\n"
                  "  Parameters:\n"
                  "  Returns:\n     -\n"
                  "  0 comments in 1 lines = 0%\n"
                  "  Purpose:\n"
                  "   (please describe the routine's purpose here, then add an empty line)\n"
                  "  Cyclometric Complexity: 1 \n"
                  "  Date     Coder    CRC Comment\n" +
                  history +
                  "77  Initial version!\n"
                  "\n"
                  "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
                  "  Lines Of Code: 1\n"
                  "  Cyclometric Complexity: 1               , Lines Of Code: 1\n" +
                  kEnd +
                  "\n"
                  "procedure P;\nbegin\nend;\n\n\nend.\n\x1A");
}

// The user fills in the purpose, describes a parameter and rewrites the
// generated history comment; the next run keeps all of it and changes
// nothing else, and a third run gives the same file.
TEST_F(CommentBlockPass, ASecondRunKeepsWhatTheUserWrote) {
    std::string edited = Settled(kSmallUnit);
    Replace(edited,
            "   (please describe the routine's purpose here, then add an empty line)\n"
            "     adds both\n",
            "  Adds two numbers,\n  the second only when the first is positive.\n");
    Replace(edited, "     x\n", "     x : the first number\n");
    Replace(edited, "Initial version!", "written at the lake");
    const TFormatRun second = Format(edited);
    ASSERT_TRUE(second.Result) << second.Warnings.AllText();
    EXPECT_EQ(second.Output, edited);
    EXPECT_EQ(Format(second.Output).Output, edited);
}

// A block keeps the user's texts under the labels of another language and
// when the routine moved to another indentation; a short, oddly indented old
// block is read without harm.
TEST_F(CommentBlockPass, OldBlocksAreReadInEitherLanguageAndIndentation) {
    std::string old = Settled(kSmallUnit);
    Replace(old,
            "   (please describe the routine's purpose here, then add an empty line)\n"
            "     adds both\n",
            "  Adds.\n");
    Replace(old, "  Name:       P\n",
            "      Name\n  \n        x\n  Date     Coder    CRC Comment\n  1\n");
    const TFormatRun german = Format(old, [](TPasPPrint& engine) { engine.LabelLanguage = 1; });
    ASSERT_TRUE(german.Result) << german.Warnings.AllText();
    EXPECT_NE(german.Output.find("  Zweck:\n  Adds.\n"), std::string::npos) << german.Output;
    EXPECT_NE(german.Output.find("  Rückgabewert:\n     Integer\n"), std::string::npos);
    EXPECT_NE(german.Output.find("  Datum    Progr.   CRC Kommentar\n  1\n"), std::string::npos);
    EXPECT_EQ(german.Output.find("Purpose"), std::string::npos);
    EXPECT_EQ(Count(german.Output, kStart), 3);
}

TEST_F(CommentBlockPass, ABlockWithoutItsEndMarkIsKeptWhole) {
    const std::string damaged =
        "unit u;\ninterface\nimplementation\n" + kStart +
        "\n  Name:       P\n  my own notes }\nprocedure P;\nbegin\nend;\nend.\n";
    const TFormatRun run = Format(damaged, [](TPasPPrint& engine) {
        engine.Options.Header = false;
        engine.Options.FunctionCommentOrder.fill(fco_Nothing);
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_NE(run.Output.find(kStart + "\n  Name:       P\n  my own notes }\n" + kStart + "\n" +
                              kEnd + "\nprocedure P;\n"),
              std::string::npos)
        << run.Output;
}

TEST_F(CommentBlockPass, OneHeaderAfterTwoRunsAndNoneWhenSwitchedOff) {
    const auto headerOnly = [](TPasPPrint& engine) { engine.Options.FHeader = false; };
    const std::string twice = Settled(kSmallUnit, headerOnly);
    EXPECT_EQ(Count(twice, kStart), 1);
    EXPECT_EQ(twice.rfind(kStart, 0), 0u);
    const TFormatRun off = Format(twice, [&](TPasPPrint& engine) {
        headerOnly(engine);
        engine.Options.Header = false;
    });
    EXPECT_EQ(off.Output.rfind("unit u;\n", 0), 0u) << off.Output;
    EXPECT_EQ(Count(off.Output, "wk"), 0);
}

// The block names the result type as the output writes it (reserved words in
// their case), so that the next run, which reads the output, writes the same.
TEST_F(CommentBlockPass, TheResultTypeIsNamedAsWritten) {
    const TFormatRun first = Format(
        "unit u;\ninterface\nimplementation\nFUNCTION F(X: INTEGER): STRING;\nBEGIN\nEND;\nend.\n",
        EveryItem);
    ASSERT_TRUE(first.Result) << first.Warnings.AllText();
    EXPECT_NE(first.Output.find("  Returns:\n     string\n"), std::string::npos) << first.Output;
    EXPECT_EQ(Format(first.Output, EveryItem).Output, first.Output);
}

// Blank lines above the first text go: the header stands right before it,
// on the first run as on the next.
TEST_F(CommentBlockPass, TheHeaderStandsRightBeforeTheFirstText) {
    const TFormatRun first = Format("\n\n// about p\nprogram p;\nbegin\nend.\n");
    ASSERT_TRUE(first.Result) << first.Warnings.AllText();
    EXPECT_NE(first.Output.find(kEnd + "\n// about p"), std::string::npos) << first.Output;
    EXPECT_EQ(Format(first.Output).Output, first.Output);
}

TEST_F(CommentBlockPass, AllNothingStillWritesTheFrame) {
    const TFormatRun run = Format(kSmallUnit, [](TPasPPrint& engine) {
        engine.Options.Header = false;
        engine.Options.FunctionCommentOrder.fill(fco_Nothing);
    });
    EXPECT_NE(run.Output.find("\n" + kStart + "\n" + kEnd + "\nfunction Add"), std::string::npos);
    EXPECT_NE(run.Output.find("\n" + kStart + "\n" + kEnd + "\nprocedure P"), std::string::npos);
}

TEST_F(CommentBlockPass, ArrangeDeclsAlignsARun) {
    const TFormatRun run = Format(
        "unit u;\ninterface\nvar a: Integer; longname: string;\n"
        "const one = 1; hundred = 100;\nimplementation\nend.\n",
        [](TPasPPrint& engine) {
            engine.Options.Header = false;
            engine.Options.ArrangeDecls = true;
        });
    EXPECT_NE(run.Output.find("  a       : Integer;\n  longname: string;\n"), std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("  one     = 1;\n  hundred = 100;\n"), std::string::npos);
}

// Excluded code and formatting-off regions stand as they were written, also
// inside a run of declarations; the run goes on after them.
TEST_F(CommentBlockPass, ArrangeDeclsLeavesCodeCopiedAsItStands) {
    const std::string excluded = "{$IFDEF NEVER}\n  x = cdouble;\n{$ENDIF}\n";
    const std::string off = "{.wk-}\n  y = 2;\n{.wk+}\n";
    const std::string input = "unit u;\ninterface\nconst\n  one = 1;\n" + excluded + off +
                              "  hundred = 100;\nimplementation\nend.\n";
    const auto aligned = [](TPasPPrint& engine) {
        engine.Options.Header = false;
        engine.Options.ArrangeDecls = true;
    };
    const TFormatRun run = Format(input, aligned);
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_NE(run.Output.find(excluded), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("\n  y = 2;\n{.wk+}"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("  one     = 1;"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("  hundred = 100;"), std::string::npos) << run.Output;
    EXPECT_EQ(Format(run.Output, aligned).Output, run.Output);
}

// The lines of a comment that runs over several lines are its text, even
// where one looks like a declaration's continuation or like a declaration.
TEST_F(CommentBlockPass, ArrangeDeclsLeavesTheLinesOfACommentAlone) {
    const std::string comment = "{ first line\n            continued here\n  b: not code }";
    const std::string input = "unit u;\ninterface\ntype\n  TLong = Integer;\n  T = (a, " + comment +
                              "\n       b);\nimplementation\nend.\n";
    const auto aligned = [](TPasPPrint& engine) {
        engine.Options.Header = false;
        engine.Options.ArrangeDecls = true;
    };
    const TFormatRun run = Format(input, aligned);
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_NE(run.Output.find("  T     = (a, " + comment), std::string::npos) << run.Output;
    EXPECT_EQ(Format(run.Output, aligned).Output, run.Output);
}

// The structure charts see every line where the final text has it: a
// recording sink that moves lines as the chart builder does (blocks whose
// first-pass line is at or after the shifted line).
class TLineCharts : public IChartSink {
  public:
    void parseStarted(const int* outputLine) override { Line = outputLine; }
    TChartBlockId AddChart(const std::string&) override { return Add(); }
    TChartBlockId AddBlock(TChartBlockId, TChartBlockKind) override { return Add(); }
    TChartBlockId AddPart(TChartBlockId, TChartPart, const std::string&) override { return Add(); }
    void SetText(TChartBlockId block, const std::string& text) override {
        Blocks[static_cast<std::size_t>(block)].Text += text;
    }
    void ShiftLines(int fromLine, int delta) override {
        for (TBlock& block : Blocks)
            if (block.Base >= fromLine) block.Offset += delta;
    }
    void DescribeNextChart(const std::string& text) override { Descriptions.push_back(text); }

    struct TBlock {
        int Base = 0;
        int Offset = 0;
        std::string Text;
    };
    std::vector<TBlock> Blocks;
    std::vector<std::string> Descriptions;

  private:
    TChartBlockId Add() {
        Blocks.push_back({*Line, 0, {}});
        return static_cast<TChartBlockId>(Blocks.size() - 1);
    }
    const int* Line = nullptr;
};

TEST_F(CommentBlockPass, ChartLinesNameTheSameLinesAfterTheBlocks) {
    std::string input = Settled(kSmallUnit);
    Replace(input,
            "   (please describe the routine's purpose here, then add an empty line)\n"
            "     adds both\n",
            "  Adds.\n");
    TLineCharts charts;
    const TFormatRun run = Format(input, [&](TPasPPrint& engine) {
        engine.InstrumentAction = tia_structo;
        engine.Charts = &charts;
        engine.Options.FunctionCommentOrder.fill(fco_Nothing);
        engine.Options.FunctionCommentOrder[0] = fco_Purpose_Field;
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    const std::vector<std::string> lines = LinesOf(run.Output);
    int statements = 0;
    for (const TLineCharts::TBlock& block : charts.Blocks) {
        if (block.Text.empty()) continue;
        const std::size_t line = static_cast<std::size_t>(block.Base + block.Offset);
        ASSERT_LT(line, lines.size());
        EXPECT_NE(lines[line].find(block.Text.substr(0, 4)), std::string::npos)
            << block.Text << " names: " << lines[line];
        ++statements;
    }
    EXPECT_GE(statements, 2);
    EXPECT_EQ(charts.Descriptions, (std::vector<std::string>{"Adds.\r\n", ""}));
}

// Single items, written for a routine of its own.
struct TItemCase {
    const char* Name;
    TFunctionCommentOptions Item;
    int Complexity;
    std::vector<std::string> Lines;
};

TEST(CommentBlockItems, ComplexityClassesAndLabels) {
    const TItemCase cases[] = {
        {"below 8", fco_Complexity_Line, 7, {"  Cyclometric Complexity: 7 "}},
        {"quite", fco_Complexity_Line, 8, {"  Cyclometric Complexity: 8 quite complex"}},
        {"very", fco_Complexity_Line, 11, {"  Cyclometric Complexity: 11 very complex"}},
        {"too", fco_Complexity_Line, 20, {"  Cyclometric Complexity: 20 too complex"}},
        {"with percentage",
         fco_ComplexityPercentage,
         20,
         {"  Cyclometric Complexity: 20 too complex , 1 comments in 4 lines = 25%"}},
    };
    for (const TItemCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFunctionDefinitionBlock routine(2);
        routine.Complexity = c.Complexity;
        routine.CommentCount = 1;
        routine.Lines = 4;
        std::array<TFunctionCommentOptions, 31> order{};
        order.fill(fco_Nothing);
        order[3] = c.Item;
        std::vector<std::string> expected{"  " + kStart};
        for (const std::string& line : c.Lines)
            expected.push_back("  " + line);
        expected.push_back("  " + kEnd);
        EXPECT_EQ(BlockLines(routine, order, 0), expected);
    }
}

TEST(CommentBlockAlign, OnlyTheLinesOfARunAreHandedToTheAligner) {
    TSymbolDefinitionBlockList runs;
    TSymbolDefinitionBlock& head = runs.Add();
    head.AddLine(1, "a");
    head.AddLine(2, "bb");
    runs.Add();  // a run that never got a line marks none
    TSymbolDefinitionBlock& tail = runs.Add();
    tail.AddLine(5, "c");
    tail.ExtendTo(9);  // reaches past the end of the text
    EXPECT_EQ(LinesInRuns(runs, 7),
              (std::vector<char>{false, true, true, false, false, true, true}));
}

TEST(CommentBlockItems, GermanLabels) {
    TFunctionDefinitionBlock routine(0);
    routine.SetHeading("Teile", {"a"}, "Integer");
    routine.Complexity = 9;
    routine.Lines = 2;
    std::array<TFunctionCommentOptions, 31> order{};
    order.fill(fco_Nothing);
    const TFunctionCommentOptions items[] = {fco_Function_Parameters, fco_Return_Value,
                                             fco_Percentage_Comments, fco_Purpose_Field,
                                             fco_ComplexityLOC};
    std::copy(std::begin(items), std::end(items), order.begin());
    EXPECT_EQ(BlockLines(routine, order, 1),
              (std::vector<std::string>{
                  kStart, "  Parameter:", "     a", "  Rückgabewert:", "     Integer",
                  "  0 Kommentare in 2 Zeilen = 0%", "  Zweck:",
                  "   (bitte beschreiben Sie hier den Zweck der Routine, Abschluß mit Leerzeile)",
                  "  Zyklometrische Komplexität: 9 quite complex , Kodezeilen: 2", kEnd}));
}

}  // namespace
