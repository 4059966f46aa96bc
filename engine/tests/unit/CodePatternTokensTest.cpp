// The code-pattern check through a real scope-check parse: the tokens a
// routine hands to the matching, held against a tokenizer of this test's own
// over the written output, and the built-in rules on routines that use them
// rightly and wrongly, with the results worked out by hand from the rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "engine/Utilities.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

using TTokens = std::vector<std::pair<std::string, int>>;

// Keeps the tokens of every routine and matches them as the engine would.
class TRecordingPatterns : public ICodePatterns {
  public:
    void CheckAllRules(const std::string& displayFile, const TPatternTokenList& tokens,
                       TLineList& results) override {
        Routines.push_back(tokens.Tokens());
        TCodePatterns().CheckAllRules(displayFile, tokens, results);
    }
    std::vector<TTokens> Routines;
};

// A scope check of a unit whose implementation holds `routines`, with the
// built-in rules enabled.
struct TScopeCheck {
    TScopeCheck(const std::string& routines) {
        InitScannerGlobals(Folder.Path());
        WriteTextFile(Folder / "src/unit1.pas",
                      "unit unit1;\ninterface\nimplementation\n" + routines + "end.\n");
        UseBuiltInRules();
        ResetPatternStatistic();
        UseMainEngineLayout(Engine, Warnings);
        Engine.Patterns = &Patterns;
        Engine.InstrumentAction = tia_checkscope;
        Engine.SetFileName(Folder / "src/unit1.pas");
        Ok = Engine.ParserExecute();
        AllRules.clear();
        EnabledRules.clear();
        Output = ReadTextFile(Engine.OutFile);
    }
    // The 1-based number of the first output line holding `text`.
    int LineOf(const std::string& text) const {
        std::istringstream lines(Output);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
            if (line.find(text) != std::string::npos) return number;
        return -1;
    }
    TTempFolder Folder;
    TScopedDictionary Dictionary;
    TPasPPrint Engine;
    TRecordingWarningList Warnings;
    TRecordingPatterns Patterns;
    bool Ok = false;
    std::string Output;
};

// The code tokens of `text` with their 1-based lines, lower case: names,
// numbers ("1.5e3" is one), strings with doubled quotes, the two-character
// symbols and single characters; comments are skipped.
TTokens Tokenize(const std::string& text) {
    TTokens tokens;
    int line = 1;
    const auto isName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        std::size_t end = i + 1;
        if (c == '\n') ++line;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '{') {
            i = text.find('}', i) + 1;
            continue;
        }
        if (c == '/' && text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            while (end < text.size() &&
                   (isName(text[end]) || (text[end] == '.' && end + 1 < text.size() &&
                                          std::isdigit(static_cast<unsigned char>(text[end + 1])))))
                ++end;
        } else if (isName(c)) {
            while (end < text.size() && isName(text[end]))
                ++end;
        } else if (c == '\'') {
            for (;;) {
                end = text.find('\'', end) + 1;
                if (end >= text.size() || text[end] != '\'') break;
                ++end;
            }
        } else if (end < text.size() &&
                   (text.compare(i, 2, ":=") == 0 || text.compare(i, 2, "<>") == 0 ||
                    text.compare(i, 2, "<=") == 0 || text.compare(i, 2, ">=") == 0)) {
            ++end;
        }
        tokens.emplace_back(LowerCase(text.substr(i, end - i)), line);
        i = end;
    }
    return tokens;
}

// The pattern tokens the oracle expects for the routine whose body begins at
// the first "begin" after `heading`: its tokens up to the ";" after its last
// "end", and a ";" where a simple statement ends without one (before `else`
// and `end`, after anything but "begin", "end" and ";").
TTokens ExpectedRoutineTokens(const std::string& output, const std::string& heading) {
    const std::size_t at = output.find(heading);
    const TTokens all = Tokenize(output);
    const int headingLine =
        static_cast<int>(std::count(output.begin(), output.begin() + at, '\n')) + 1;
    std::size_t i = 0;
    while (i < all.size() && (all[i].second < headingLine || all[i].first != "begin"))
        ++i;
    TTokens expected;
    int depth = 0;
    for (; i < all.size(); ++i) {
        const std::string& token = all[i].first;
        if ((token == "end" || token == "else") && !expected.empty() &&
            expected.back().first != ";" && expected.back().first != "begin" &&
            expected.back().first != "end")
            expected.emplace_back(";", expected.back().second);
        expected.push_back(all[i]);
        if (token == "begin" || token == "try" || token == "case") ++depth;
        if (token == "end" && --depth == 0) {
            expected.push_back(all[i + 1]);
            break;
        }
    }
    return expected;
}

}  // namespace

TEST(CodePatternTokens, EveryTokenOfARoutineOnceInLowerCaseWithItsLine) {
    const TScopeCheck check(
        "procedure First;\nbegin\n  Ready := True;\nend;\n\n"
        "procedure Show(Form: TObject);\nvar\n  DC: Integer;\nbegin\n"
        "  DC := GetDC(Form.Handle);   { a comment }\n"
        "  Caption := 'It''s Done ' + FloatToStr(1.5e3);\n"
        "  if (DC <> 0) and not Busy then\n    ReleaseDC(Form.Handle, DC)\n"
        "  else\n    Exit;\n  Items[2] := @Caption;\n  if DC >= 1 then begin Inc(DC, -1) "
        "end\nend;\n");
    ASSERT_TRUE(check.Ok) << check.Warnings.AllText();
    ASSERT_EQ(check.Patterns.Routines.size(), 2u);
    EXPECT_EQ(check.Patterns.Routines[0], ExpectedRoutineTokens(check.Output, "procedure First"));
    const TTokens& show = check.Patterns.Routines[1];
    EXPECT_EQ(show, ExpectedRoutineTokens(check.Output, "procedure Show")) << check.Output;
    // The oracle's own reading of a few tokens the old list lacked or doubled.
    const auto count = [&](const std::string& token) {
        return std::count_if(show.begin(), show.end(),
                             [&](const auto& t) { return t.first == token; });
    };
    EXPECT_EQ(count(":="), 3);
    EXPECT_EQ(count("getdc"), 1);
    EXPECT_EQ(count("1.5e3"), 1);
    EXPECT_EQ(count("'it''s done '"), 1);
}

TEST(CodePatternTokens, BuiltInRulesOnRoutinesThatUseThemRightlyAndWrongly) {
    // A name longer than a short text of the token list, as the code writes it.
    const std::string longName = "'C:\\" + std::string(5000, 'N') + ".dat'";
    const struct {
        const char* Name;
        std::string Routine;
        int Found;
        int Damaged;
        // Problem lines without the file name; "@" + text stands for the
        // output line that first holds text.
        std::vector<std::string> Problems;
    } cases[] = {
        {"a file read and closed",
         "procedure ReadAll(const Name: string);\nvar\n  F: TextFile;\n  S: string;\nbegin\n"
         "  AssignFile(F, Name);\n  Reset(F);\n  while not Eof(F) do\n    Readln(F, S);\n"
         "  CloseFile(F)\nend;\n",
         1,
         0,
         {}},
        {"a file opened and never closed",
         "procedure ReadAll(const Name: string);\nvar\n  F: TextFile;\n  S: string;\nbegin\n"
         "  AssignFile(F, Name);\n  Reset(F);\n  while not Eof(F) do\n    Readln(F, S);\nend;\n",
         1,
         1,
         {"missing:   CloseFile|Close", "missing:   (", "missing:   )"}},
        // The rule's placeholder stands for FileOpen's first argument, the
        // file name, which the handle of the later calls never equals.
        {"a handle opened, read and closed",
         "procedure Load(const Name: string);\nvar\n  H, Buf: Integer;\nbegin\n"
         "  H := FileOpen(Name, fmOpenRead);\n  FileRead(H, Buf, SizeOf(Buf));\n"
         "  FileClose(H);\nend;\n",
         1,
         1,
         {"line @FileRead, expected @1=\"name\", but got \"h\"",
          "line @FileClose, expected @1=\"name\", but got \"h\""}},
        // The placeholder holds the literal whole, in lower case.
        {"a handle opened on a long literal name",
         "procedure Load;\nvar\n  H, Buf: Integer;\nbegin\n  H := FileOpen(" + longName +
             ", fmOpenRead);\n  FileRead(H, Buf, SizeOf(Buf));\n  FileClose(H);\nend;\n",
         1,
         1,
         {"line @FileRead, expected @1=\"" + LowerCase(longName) + "\", but got \"h\"",
          "line @FileClose, expected @1=\"" + LowerCase(longName) + "\", but got \"h\""}},
        // Db.Commit ends its statement without a ";" before except.
        {"a transaction committed or rolled back",
         "procedure Save(Db: TObject);\nbegin\n  Db.StartTransaction;\n  try\n"
         "    Db.ApplyUpdates;\n    Db.Commit\n  except\n    Db.Rollback;\n    raise\n  "
         "end\nend;\n",
         1,
         0,
         {}},
        // The rule's first word "FindFirst(,,@1" is no code token.
        {"a search begun, continued and closed",
         "procedure List(const Mask: string);\nvar\n  SR: TSearchRec;\nbegin\n"
         "  if FindFirst(Mask, faAnyFile, SR) = 0 then\n  begin\n    repeat\n      Show(SR.Name);\n"
         "    until FindNext(SR) <> 0;\n    FindClose(SR);\n  end;\nend;\n",
         1,
         1,
         {"missing:   FindFirst(,,@1"}},
        {"a device context created and deleted",
         "procedure Shade;\nvar\n  DC: Integer;\nbegin\n  DC := CreateCompatibleDC(0);\n"
         "  DeleteDC(DC);\nend;\n",
         1,
         0,
         {}},
        {"a device context taken and released",
         "procedure Grab(Wnd: Integer);\nvar\n  DC: Integer;\nbegin\n  Count := 2;\n"
         "  DC := GetDC(Wnd);\n  Draw(DC);\n  ReleaseDC(Wnd, DC);\nend;\n",
         1,
         0,
         {}},
        // GetDC alone is one word of three ("," counts as a word but never as
        // matched): less than half, so the pattern is not found.
        {"a device context taken and never released",
         "procedure Grab(Wnd: Integer);\nvar\n  DC: Integer;\nbegin\n  DC := GetDC(Wnd);\n"
         "  Draw(DC);\nend;\n",
         0,
         0,
         {}},
        {"another device context released",
         "procedure Grab(Wnd: Integer);\nvar\n  DC, Other: Integer;\nbegin\n  DC := GetDC(Wnd);\n"
         "  Draw(DC);\n  ReleaseDC(Wnd, Other);\nend;\n",
         1,
         1,
         {"line @ReleaseDC, expected @1=\"dc\", but got \"other\""}},
        {"painting begun and ended",
         "procedure Repaint(Wnd: Integer);\nvar\n  PS: Integer;\nbegin\n  BeginPaint(Wnd, PS);\n"
         "  EndPaint(Wnd, PS);\nend;\n",
         1,
         0,
         {}},
        {"a loop over the items",
         "procedure Clear(List: TList);\nvar\n  I: Integer;\nbegin\n"
         "  for I := 0 to List.Count - 1 do\n    List[I] := nil;\nend;\n",
         1,
         0,
         {}},
        {"a loop one item too far",
         "procedure Clear(List: TList);\nvar\n  I: Integer;\nbegin\n"
         "  for I := 0 to List.Count do\n    List[I] := nil;\nend;\n",
         1,
         1,
         {"missing:   -", "missing:   1"}},
    };
    for (const auto& c : cases) {
        const TScopeCheck check(c.Routine);
        ASSERT_TRUE(check.Ok) << c.Name << "\n" << check.Warnings.AllText();
        EXPECT_EQ(PatternsFound, c.Found) << c.Name;
        EXPECT_EQ(PatternsDamaged, c.Damaged) << c.Name;
        const std::string file = DisplayFileName(check.Engine.OutFile) + ", ";
        std::vector<std::string> expected;
        for (std::string problem : c.Problems) {
            const std::size_t at = problem.find('@');
            if (problem.starts_with("line @")) {
                const std::size_t end = problem.find(',', at);
                char number[16];
                std::snprintf(number, sizeof number, "%4d",
                              check.LineOf(problem.substr(at + 1, end - at - 1)));
                problem = "line " + std::string(number) + problem.substr(end);
            }
            expected.push_back(file + problem);
        }
        std::vector<std::string> problems;
        int headers = 0;
        for (const std::string_view line : check.Engine.ScopeResults) {
            headers += line.ends_with(", Incomplete Code Pattern");
            if (line.starts_with(file + "missing") || line.starts_with(file + "line "))
                problems.emplace_back(line);
        }
        EXPECT_EQ(headers, c.Damaged) << c.Name;
        EXPECT_EQ(problems, expected) << c.Name << "\n" << check.Output;
    }
}
