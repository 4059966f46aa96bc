/*
 * Tests the code-pattern checker: how SplitRule breaks a rule text into tokens and counts its
 * words, how enabled rules are matched against one routine's tokens, and what report lines and
 * found/damaged counts that produces. It also covers reading and writing the rules file, and a
 * full engine parse with scope checking. Rules reach the checker through the global EnabledRules
 * list, and results are counted in the global PatternsFound and PatternsDamaged. So each test sets
 * the rules, resets the statistic before running, and clears the rules afterwards. Token lists
 * come from Code, with lines starting at 10, so the report ranges can be read straight off the
 * cases.
 */
#include <gtest/gtest.h>

#include "engine/Utilities.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

using TTokens = TPatternTokenList;

// Tokens of one routine, all on line `line` unless a token is followed by "\n".
TTokens Code(const std::vector<std::string>& words, int line = 10) {
    TTokens tokens;
    for (const std::string& word : words) {
        if (word == "\n") {
            ++line;
            continue;
        }
        tokens.Add(word, line);
    }
    return tokens;
}

// Runs `rules` over `code` with fresh statistics; returns the result lines.
struct TCheck {
    TLineList Lines;
    int Found = 0;
    int Damaged = 0;
};
TCheck Check(const std::vector<std::string>& rules, const TTokens& code) {
    // The checker reads the global EnabledRules and counts into globals. So the rules are set and
    // the counters reset before the run, and the counters are copied before anything else can
    // change them.
    EnabledRules = rules;
    ResetPatternStatistic();
    TCheck check;
    TCodePatterns().CheckAllRules("unit1.pas", code, check.Lines);
    check.Found = PatternsFound;
    check.Damaged = PatternsDamaged;
    // Leaves no rules enabled for the tests that follow.
    EnabledRules.clear();
    return check;
}

// The same @1 in both calls ties them together: the pattern is damaged when EndPaint is missing or
// gets another handle than BeginPaint, as the "other handle" case shows.
const std::string kPaint = "BeginPaint (@1); EndPaint (@1)";

}  // namespace

TEST(CodePatterns, SplitRule) {
    const struct {
        std::string Rule;
        std::vector<std::string> Tokens;
        int Words;
    } cases[] = {
        {kPaint, {"BeginPaint", "(", "@1", ")", ";", "EndPaint", "(", "@1", ")"}, 2},
        {"FindFirst(,,@1); FindNext (@1); FindClose (@1)",
         {"FindFirst(,,@1", ")", ";", "FindNext", "(", "@1", ")", ";", "FindClose", "(", "@1", ")"},
         3},
        {"@1 := CreateDC|CreateCompatibleDC; DeleteDC (@1)",
         {"@1", ":=", "CreateDC|CreateCompatibleDC", ";", "DeleteDC", "(", "@1", ")"},
         2},
        {"Assign (@1,; Reset (@1)", {"Assign", "(", "@1", ",", ";", "Reset", "(", "@1", ")"}, 3},
        {"  Caption := 'a b' ; Show(\"x", {"Caption", ":=", "'a b'", ";", "Show(\"x"}, 3},
        {"( ; ) @", {"(", ";", ")", "@"}, 0},
        {"", {}, 0},
    };
    // In kPaint only BeginPaint and EndPaint count, giving 2. A quoted 'a b' stays one token, and
    // a rule made only of brackets, a separator and a bare @ counts 0, as does the empty rule.
    for (const auto& c : cases) {
        std::vector<std::string> tokens;
        EXPECT_EQ(SplitRule(c.Rule, tokens), c.Words) << c.Rule;
        EXPECT_EQ(tokens, c.Tokens) << c.Rule;
    }
}

TEST(CodePatterns, CompleteAndIncompletePatterns) {
    const struct {
        const char* Name;
        std::vector<std::string> Rules;
        TTokens Code;
        int Found;
        int Damaged;
        std::vector<std::string> Lines;
    } cases[] = {
        {"complete",
         {kPaint},
         Code({"beginpaint", "(", "dc", ")", ";", "endpaint", "(", "dc", ")", ";"}),
         1,
         0,
         {}},
        {"end missing",
         {kPaint},
         Code({"beginpaint", "(", "dc", ")", ";", "\n", "x", ";"}),
         1,
         1,
         {"", "unit1.pas, lines 10 - 11, Incomplete Code Pattern", "     BeginPaint ( @1 );",
          "     EndPaint ( @1 )", "unit1.pas, missing:   EndPaint", "unit1.pas, missing:   (",
          "unit1.pas, missing:   )"}},
        {"other handle",
         {kPaint},
         Code({"beginpaint", "(", "dc", ")", ";", "\n", "endpaint", "(", "other", ")", ";"}),
         1,
         1,
         {"", "unit1.pas, lines 10 - 11, Incomplete Code Pattern", "     BeginPaint ( @1 );",
          "     EndPaint ( @1 )", "unit1.pas, line   11, expected @1=\"dc\", but got \"other\""}},
        {"less than half", {"Reset; Read; Close"}, Code({"reset", ";"}), 0, 0, {}},
        {"no words never found", {"( ; )"}, Code({"(", ";", ")"}), 0, 0, {}},
        {"no rules enabled", {}, Code({"beginpaint", "(", "dc", ")"}), 0, 0, {}},
        {"first word of rule 4 never matches",
         {BuiltInRules()[3]},
         Code({"findfirst", "(", "s", ",", "a", ",", "sr", ")", ";", "findnext", "(", "sr", ")",
               ";", "findclose", "(", "sr", ")", ";"}),
         1,
         1,
         {"", "unit1.pas, lines 10 - 10, Incomplete Code Pattern", "     FindFirst(,,@1 );",
          "     FindNext ( @1 );", "     FindClose ( @1 )",
          "unit1.pas, missing:   FindFirst(,,@1"}},
        {"assignment backtracks to the right target",
         {BuiltInRules()[4]},
         Code({"x", ":=", "1", ";", "dc", ":=", "createdc", "(", ")", ";", "deletedc", "(", "dc",
               ")", ";"}),
         1,
         0,
         {}},
        {"assignments tried before the right one leave no trace in the report",
         {BuiltInRules()[5]},
         Code({"x", ":=", "1", ";", "y",         ":=", "z", ";", "\n",    "dc", ":=", "getdc",
               "(", "w",  ")", ";", "releasedc", "(",  "w", ",", "other", ")",  ";"}),
         1,
         1,
         {"", "unit1.pas, lines 11 - 11, Incomplete Code Pattern", "     @1 := GetDC ( @2 );",
          "     ReleaseDC ( @2 , @1 )",
          "unit1.pas, line   11, expected @1=\"dc\", but got \"other\""}},
    };
    for (const auto& c : cases) {
        const TCheck check = Check(c.Rules, c.Code);
        EXPECT_EQ(check.Found, c.Found) << c.Name;
        EXPECT_EQ(check.Damaged, c.Damaged) << c.Name;
        EXPECT_EQ(check.Lines, c.Lines) << c.Name;
    }
}

TEST(CodePatterns, StatisticsAddUpOverRoutines) {
    // One TCodePatterns checks two routines into one line list with no reset in between. The first
    // has BeginPaint without EndPaint and the second is complete, so the totals come to 2 found, 1
    // damaged.
    EnabledRules = {kPaint};
    ResetPatternStatistic();
    TLineList lines;
    TCodePatterns patterns;
    patterns.CheckAllRules("a.pas", Code({"beginpaint", "(", "dc", ")", ";"}), lines);
    patterns.CheckAllRules(
        "a.pas", Code({"beginpaint", "(", "d", ")", ";", "endpaint", "(", "d", ")"}), lines);
    EnabledRules.clear();
    TLineList dump;
    DumpPatternStatistic(dump);
    EXPECT_EQ(dump,
              (std::vector<std::string>{"", "--- 2 code patterns found; 1 were damaged ---"}));
    ResetPatternStatistic();
    EXPECT_EQ(PatternsFound + PatternsDamaged, 0);
}

TEST(CodePatterns, RulesFileRoundTrip) {
    TTempFolder folder;
    WriteRulesFile(folder / "rules.txt", BuiltInRules());
    EXPECT_EQ(ReadRulesFile(folder / "rules.txt"), BuiltInRules());
    // The empty line between rules is dropped on reading, so these three lines give two rules; a
    // file that does not exist raises std::runtime_error instead of giving an empty list.
    WriteTextFile(folder / "edited.txt", "A; B\n\nC (@1)");
    EXPECT_EQ(ReadRulesFile(folder / "edited.txt"), (std::vector<std::string>{"A; B", "C (@1)"}));
    EXPECT_THROW(ReadRulesFile(folder / "none.txt"), std::runtime_error);
}

TEST(CodePatterns, ScopeCheckParseReportsAnIncompletePattern) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    // Paint calls BeginPaint but never EndPaint, while Clean calls both, so the parse should find
    // two patterns, one of them damaged.
    UseBuiltInRules();
    ResetPatternStatistic();
    InitScannerGlobals(folder.Path());
    WriteTextFile(folder / "src/unit1.pas",
                  "unit unit1;\ninterface\nimplementation\n"
                  "procedure Paint(dc: Integer);\nbegin\n  BeginPaint(dc);\n  Draw(dc);\nend;\n"
                  "procedure Clean(dc: Integer);\nbegin\n  BeginPaint(dc);\n  EndPaint(dc);\nend;\n"
                  "end.\n");
    TPasPPrint engine;
    TRecordingWarningList warnings;
    UseMainEngineLayout(engine, warnings);
    engine.InstrumentAction = tia_checkscope;
    engine.SetFileName(folder / "src/unit1.pas");
    engine.ParserExecute();
    // The rules are cleared before the expectations, so a failing check still leaves none enabled.
    AllRules.clear();
    EnabledRules.clear();
    EXPECT_EQ(PatternsFound, 2);
    EXPECT_EQ(PatternsDamaged, 1);
    // The file is named as displayed (the output file), the lines are output lines.
    const std::string file = DisplayFileName(engine.OutFile);
    // Only EndPaint is listed as missing here. The token-level "end missing" case, with nothing
    // after BeginPaint, also lists the brackets.
    const std::vector<std::string> expected = {"", file + ", lines 9 - 10, Incomplete Code Pattern",
                                               "     BeginPaint ( @1 );", "     EndPaint ( @1 )",
                                               file + ", missing:   EndPaint"};
    EXPECT_EQ(engine.ScopeResults, expected) << warnings.AllText();
}
