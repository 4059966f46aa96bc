// The Object Pascal grammar beyond layout: what it refuses, what it measures
// and what it tells the hosts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// Records each call-graph event as one text line, "routine N" for a routine and "caller -> callee"
// for a call, so a test can compare the whole sequence at once; the first argument of AddCall is
// ignored.
class TRecordingCallGraph : public ICallGraphSink {
  public:
    void AddFunction(const std::string& name) override { Entries.push_back("routine " + name); }
    void AddCall(const std::string&, const std::string& routine,
                 const std::string& callee) override {
        Entries.push_back(routine + " -> " + callee);
    }
    // Filled in the order the engine reports, so TheCallGraphGetsRoutinesAndCalls can check that
    // each routine is followed by its own calls.
    std::vector<std::string> Entries;
};

// Keeps every metrics row the engine stores, in the order stored, for the checks on names, file,
// complexity and checksum.
class TRecordingMetrics : public IMetricsStore {
  public:
    void StoreFunctionInfo(const TRoutineMetrics& metrics) override { Rows.push_back(metrics); }
    std::vector<TRoutineMetrics> Rows;
};

// True when the text part (first) of any warning pair holds text as a substring; the line number
// (second) is not looked at.
bool AnyLineContains(const TRecordingWarningList& warnings, const std::string& text) {
    return std::any_of(warnings.Lines.begin(), warnings.Lines.end(), [&](const auto& line) {
        return line.first.find(text) != std::string::npos;
    });
}

// A routine whose body makes `decisions` decisions (complexity decisions + 1).
std::string RoutineWithDecisions(const std::string& name, int decisions) {
    std::string body;
    // With decisions 6 the body holds six "if" statements, which RoutinesAreMeasured expects to
    // give complexity 7.
    for (int i = 0; i < decisions; ++i)
        body += "if A then B;\n";
    return "procedure " + name + ";\nbegin\n" + body + "end;\n";
}

// Formats once and then formats the result again: the second run must not add another end-of-file
// character '\x1A', and the comment after "end." must survive both runs.
TEST(PascalGrammar, TheEndOfFileMarkIsWrittenOnce) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const TFormatRun first = FormatWithGrammar(folder, "begin A end.\n// after the end\n");
    ASSERT_TRUE(first.Result) << first.Warnings.AllText();
    const TFormatRun second = FormatWithGrammar(folder, first.Output);
    ASSERT_TRUE(second.Result) << second.Warnings.AllText();
    EXPECT_EQ(std::count(second.Output.begin(), second.Output.end(), '\x1A'), 1);
    EXPECT_NE(second.Output.find("// after the end"), std::string::npos);
}

// An include may hold the rest of a unit down to its "end."; the text after
// the include directive is never compiled, but it is the user's and stays.
TEST(PascalGrammar, TextAfterAnIncludeThatEndsTheUnitIsKept) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    WriteTextFile(folder / "src/body.inc", "interface\nimplementation\nend.\n");
    const std::string input = "unit U;\n{$i body.inc}\n\nend.\n";
    const TFormatRun run = FormatWithGrammar(folder, input);
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    // The formatter adds a blank line after the unit heading and appends '\x1A'; the blank line
    // and "end." after the directive stay as written.
    EXPECT_EQ(run.Output, "unit U;\n\n{$i body.inc}\n\nend.\n\x1A");
    // The formatted include lands in the results folder with blank lines added between its
    // sections; the source include is not rewritten.
    EXPECT_EQ(ReadTextFile(folder / "results/body.inc"), "interface\n\nimplementation\n\nend.\n");
    // Reformatting the output must give the same text, so the result is stable.
    const TFormatRun second = FormatWithGrammar(folder, run.Output);
    ASSERT_TRUE(second.Result) << second.Warnings.AllText();
    EXPECT_EQ(second.Output, run.Output);
}

// The ";" that ends an include is kept even where the including file has an
// end right after the directive: another file may read the include where a
// statement follows it.
TEST(PascalGrammar, AnIncludeKeepsItsLastSeparator) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    WriteTextFile(folder / "src/body.inc", "x := 2;\n");
    const std::string input = "begin\n  x := 1;\n  {$i body.inc}\nend.\n";
    const TFormatRun run = FormatWithGrammar(
        folder, input, [](TPasPPrint& engine) { engine.Options.EmptyStatements = true; });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_EQ(ReadTextFile(folder / "results/body.inc"), "x := 2;\n");
}

// Each refusal runs in its own folder and dictionary, so one case's files and words cannot reach
// the next.
TEST(PascalGrammar, AnUnknownConstructIsAnErrorAndTheSourceStaysUntouched) {
    struct TRefusal {
        const char* Name;
        const char* Input;
        const char* Message;
        // Empty by default, so only the case that names UsePairsAdded changes the engine before
        // parsing.
        TEngineSetup Setup = {};
    };
    // The messages show the offending token lower-cased, "c" and "b" for the source's "C" and "B".
    const TRefusal refusals[] = {
        {"generic type", "type TList<T> = class end;\nbegin end.\n", "expected"},
        {"until without repeat", "begin until A end.\n", "Illegal Identifier: until"},
        {"section inside a class", "type T = class var X: Integer; end;\nbegin end.\n",
         "Unexpected keyword: var"},
        {"unknown implementation item", "unit U;\ninterface\nimplementation\nbegin2 X;\nend.\n",
         "Unexpected keyword: begin2"},
        {"class before a separator", "class;\nend.\n", "Unexpected keyword: ;"},
        {"class before a section",
         "unit U;\ninterface\nimplementation\nclass var X: Integer;\nend.\n",
         "Unexpected keyword: var"},
        {"digit as identifier", "begin 1X := 2 end.\n", "is not a valid identifier."},
        {"statements without a separator", "begin if A then B C; end.\n",
         "\";\" instead of \"c\" expected."},
        {"statements without a separator, pairs added", "begin if A then B C; end.\n",
         "\";\" instead of \"c\" expected.", UsePairsAdded},
        {"statements without a separator in repeat", "begin repeat A B until C end.\n",
         "\";\" instead of \"b\" expected."},
    };
    for (const TRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Name);
        TTempFolder folder;
        TScopedDictionary dictionary;
        const TFormatRun run = FormatWithGrammar(folder, refusal.Input, refusal.Setup);
        EXPECT_FALSE(run.Result);
        // A refused parse writes no output file and leaves the source bytes exactly as they were.
        EXPECT_EQ(run.Output, "") << "the output file was written";
        EXPECT_EQ(ReadTextFile(run.SourceFile), refusal.Input);
        EXPECT_TRUE(AnyLineContains(run.Warnings, refusal.Message)) << run.Warnings.AllText();
    }
}

// 20000 opening parentheses nest deeper than the parser accepts; the run must fail with a "Nesting
// too deep to parse" warning rather than crash.
TEST(PascalGrammar, NestingTooDeepToParseIsAFatalError) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string input =
        "begin X := " + std::string(20000, '(') + "1" + std::string(20000, ')') + " end.\n";
    const TFormatRun run = FormatWithGrammar(folder, input);
    EXPECT_FALSE(run.Result);
    EXPECT_TRUE(AnyLineContains(run.Warnings, "Nesting too deep to parse"))
        << run.Warnings.AllText();
}

TEST(PascalGrammar, RoutinesAreMeasured) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    TRecordingMetrics metrics;
    TPasPPrint* engine = nullptr;
    std::vector<std::string> names, results;
    std::vector<int> complexities;
    int routines = 0;
    // Expected complexities: Plain has six decisions, so 7; Quite seven, so 8; Outer and InnerF
    // have none, so 1 each. The nested procedure Inner is absent from the definitions and from the
    // four metrics rows.
    const std::string input = "unit U;\ninterface\nimplementation\n" +
                              RoutineWithDecisions("Plain", 6) + RoutineWithDecisions("Quite", 7) +
                              "function Outer(A, B: Integer): Integer;\n"
                              "procedure Inner; begin end;\n"
                              "function InnerF: Boolean; begin end;\n"
                              "begin Result := A end;\n"
                              "end.\n";
    const TFormatRun run = FormatWithGrammar(folder, input, [&](TPasPPrint& e) {
        e.Metrics = &metrics;
        // The records are kept for the routines' comment blocks.
        e.Options.FHeader = true;
        engine = &e;
        // Wraps the engine's grammar: the init-capture copies the original callable, so the new
        // lambda runs the real parse first and then reads what it left in the engine. Later tests
        // use the same pattern.
        e.Grammar = [&, grammar = e.Grammar](TPasPPrint& parsed) {
            grammar(parsed);
            for (const auto& block : parsed.FunctionDefinitions) {
                names.emplace_back(block.Name());
                results.emplace_back(block.ResultType());
                complexities.push_back(block.Complexity);
            }
            routines = parsed.UnitMetrics.RoutineCount;
        };
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Quite", "Outer", "InnerF"}))
        << "a nested procedure is not measured, a nested function is";
    // A procedure's result type is reported as "-".
    EXPECT_EQ(results, (std::vector<std::string>{"-", "-", "Integer", "Boolean"}));
    EXPECT_EQ(complexities, (std::vector<int>{7, 8, 1, 1}));
    EXPECT_EQ(routines, 4);
    ASSERT_EQ(metrics.Rows.size(), 4u);
    EXPECT_EQ(metrics.Rows[1].Routine, "Quite");
    // File holds the source's name as FormatWithGrammar gives it, without the temporary folder.
    EXPECT_EQ(metrics.Rows[1].File, "unit1.pas");
    EXPECT_EQ(metrics.Rows[1].Complexity, 8);
    // Each checksum is checked only for its shape: exactly two upper-case hexadecimal digits.
    for (const TRoutineMetrics& row : metrics.Rows)
        EXPECT_TRUE(row.Checksum.size() == 2 &&
                    row.Checksum.find_first_not_of("0123456789ABCDEF") == std::string::npos)
            << row.Checksum;
}

// Used units are looked for beside the parsed file, ignoring letter case, then
// along the library search path; the program's working folder plays no part.
TEST(PascalGrammar, UsedUnitsAreFoundBesideTheSourceThenAlongTheSearchPath) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    WriteTextFile(folder / "src/HELPER.pas", "");
    WriteTextFile(folder / "lib/other.pas", "");
    WriteTextFile(folder / "lib/helper.pas", "");
    // LibPath is a global; it is restored right after the run, before any ASSERT can return early
    // and leave it changed for later tests.
    const std::string savedLibPath = LibPath;
    // The first search folder does not exist and is passed over; lib/helper.pas must lose to
    // HELPER.pas beside the source.
    LibPath = folder / "nowhere;" + folder / "lib";
    std::vector<std::string> used;
    const TFormatRun run = FormatWithGrammar(
        folder, "unit U;\ninterface\nuses Helper, Other, Missing;\nimplementation\nend.\n",
        [&](TPasPPrint& e) {
            e.Grammar = [&, grammar = e.Grammar](TPasPPrint& parsed) {
                grammar(parsed);
                for (const auto& [unit, line] : parsed.UsedUnits)
                    used.push_back(unit);
            };
        });
    LibPath = savedLibPath;
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    // An unfound unit shows as its name plus ".pas" in parentheses, a found one as its full path.
    // The expected order is not that of the uses clause but that of the strings sorted by byte,
    // '(' coming before '/'.
    EXPECT_EQ(used, (std::vector<std::string>{"(Missing.pas)", folder / "lib/other.pas",
                                              folder / "src/HELPER.pas"}));
}

TEST(PascalGrammar, ComplexityWarningsAndSummaryLines) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    std::vector<std::string> warnings;
    std::vector<std::string> summary;
    // Decision counts 6, 7, 10 and 19 give complexities 7, 8, 11 and 20: no warning for 7, a style
    // note at 8, a warning at 11 and an error at 20.
    const std::string input = RoutineWithDecisions("Seven", 6) + RoutineWithDecisions("Eight", 7) +
                              RoutineWithDecisions("Eleven", 10) +
                              RoutineWithDecisions("Twenty", 19) + "begin end.\n";
    const TFormatRun run = FormatWithGrammar(folder, input, [&](TPasPPrint& e) {
        e.Grammar = [&, grammar = e.Grammar](TPasPPrint& parsed) {
            grammar(parsed);
            warnings = parsed.ComplexityWarnings;
            summary.assign(parsed.SummaryLines.begin(), parsed.SummaryLines.end());
        };
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    // Pads a warning's text with trailing blanks to 53 characters, the width the engine writes.
    const auto padded = [](const std::string& text) {
        return text + std::string(53 - text.size(), ' ');
    };
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "  Style: Function " + padded("\"Eight\" quite complex"),
                            "  Warn.: Function " + padded("\"Eleven\" very complex"),
                            "  Error: Function " + padded("\"Twenty\" too complex"),
                        }));
    // Four summary lines are expected; only the first, for Eight, is checked in full.
    ASSERT_EQ(summary.size(), 4u);
    // The name in 61 columns, the comment share in 2, the complexity in 3.
    EXPECT_EQ(summary[0], "  Eight" + std::string(56, ' ') + "  0%   8");
}

TEST(PascalGrammar, TheCallGraphGetsRoutinesAndCalls) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    TRecordingCallGraph calls;
    const TFormatRun run = FormatWithGrammar(
        folder, "procedure A; begin B; C(1) end;\nprocedure B; begin A end;\nbegin end.\n",
        [&](TPasPPrint& e) {
            e.InstrumentAction = tia_callgraph;
            e.CallGraph = &calls;
        });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    // Callee names come out lower-cased while routine names keep their case, and the call with an
    // argument, C(1), is recorded like the plain call B.
    EXPECT_EQ(calls.Entries,
              (std::vector<std::string>{"routine A", "A -> b", "A -> c", "routine B", "B -> a"}));
}

// The labels of a right-aligned case are measured in a first pass and written
// in a second; what the parse reports must come out as after one pass, with
// the same line numbers also after the case.
TEST(PascalGrammar, RightAlignedCaseLabelsReportEverythingOnce) {
    const std::string input =
        "procedure P;\nbegin\ncase X of\n1: F(1);\n100: begin G; 2Y := 1 end;\n"
        "else H\nend;\n3Z := 1\nend;\nbegin end.\n";
    // What one parse reports, compared field by field between the two layouts.
    struct TOutcome {
        std::vector<std::string> Calls;
        std::vector<std::pair<std::string, int>> Warnings;
        int Errors = 0;
    };
    // Parses the same input with left- or right-aligned case labels, each time in a fresh folder
    // and dictionary.
    const auto parse = [&](bool rightAligned) {
        TTempFolder folder;
        TScopedDictionary dictionary;
        TRecordingCallGraph calls;
        TOutcome outcome;
        const TFormatRun run = FormatWithGrammar(folder, input, [&](TPasPPrint& e) {
            e.InstrumentAction = tia_callgraph;
            e.CallGraph = &calls;
            e.Options.RightAlignCases = rightAligned;
            e.Grammar = [&, grammar = e.Grammar](TPasPPrint& parsed) {
                grammar(parsed);
                outcome.Errors = parsed.ErrorCount();
            };
        });
        outcome.Calls = calls.Entries;
        // The lines without the file name, which names a different folder per run.
        for (const auto& [text, line] : run.Warnings.Lines)
            outcome.Warnings.emplace_back(text.substr(text.find(", ")), line);
        return outcome;
    };
    const TOutcome once = parse(false);
    // If the measuring pass also reported, the right-aligned run would show its errors, warnings
    // and calls twice and differ from the left-aligned one.
    const TOutcome twice = parse(true);
    EXPECT_EQ(once.Errors, 4);  // each bad name, and the ";" missing after it
    EXPECT_EQ(twice.Errors, once.Errors);
    EXPECT_EQ(twice.Warnings, once.Warnings);
    EXPECT_EQ(twice.Calls, once.Calls);
}

TEST(PascalGrammar, AnOverrideWithoutInheritedCallIsReported) {
    const std::string unit =
        "unit U;\ninterface\ntype T = class(TObject)\nprocedure A; override;\n"
        "procedure B; override;\nend;\nimplementation\n"
        "procedure T.A; begin X end;\nprocedure T.B; begin inherited end;\nend.\n";
    TTempFolder folder;
    TScopedDictionary dictionary;
    TLineList results;
    const TFormatRun run = FormatWithGrammar(folder, unit, [&](TPasPPrint& e) {
        // Turns on anomaly check 1; ScopeResults is then expected to hold three lines: an empty
        // one, one naming a line, and the report for T.A.
        e.Anomalies.set(1);
        e.Grammar = [&, grammar = e.Grammar](TPasPPrint& parsed) {
            grammar(parsed);
            results = parsed.ScopeResults;
        };
    });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], "");
    EXPECT_NE(results[1].find(", line "), std::string::npos);
    // T.B calls inherited and is not reported.
    EXPECT_EQ(results[2], "   T.A does not call inherited.");
}

}  // namespace
