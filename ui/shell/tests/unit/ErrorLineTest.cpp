/*
 * Checks ErrorLineTargets, which turns one line of build output into the file positions it names,
 * against a table of cases. Engine warnings have the form "file, line:" and take their line from
 * the attached line passed beside the text. Compiler messages have the form "file(line,column)" or
 * "file(line)". Each case lists the targets expected, in order, with zero standing for no column.
 */
#include <gtest/gtest.h>

#include "shell/core/ErrorLine.h"

namespace {

// attachedLine is the second argument to ErrorLineTargets. In the engine cases it equals the
// number after the comma, and in the compiler cases it is zero.
struct LineCase {
    const char* name;
    const char* text;
    int attachedLine;
    std::vector<TErrorLineTarget> expected;
};

const LineCase kLines[] = {
    {"engine warning",
     "/src/unit1.pas, 12: \"end\" instead of \"begin\" expected.",
     12,
     {{"/src/unit1.pas", 12, 0}}},
    {"Free Pascal error",
     "unit1.pas(34,7) Error: Identifier not found \"x\"",
     0,
     {{"unit1.pas", 34, 7}}},
    {"older compiler form",
     "unit1.pas(8) Hint: Value assigned never used",
     0,
     {{"unit1.pas", 8, 0}}},
    {"absolute folder",
     "/home/me/demo/Unit2.pas(5,12) Fatal: Syntax error, \";\" expected but \"BEGIN\" found",
     0,
     {{"/home/me/demo/Unit2.pas", 5, 12}}},
    {"folder with a parenthesis and a comma",
     "/tmp/a (copy), b/Unit1.pas(40,3) Warning: Local variable \"i\" does not seem to be "
     "initialized",
     0,
     {{"/tmp/a (copy), b/Unit1.pas", 40, 3}}},
    {"relative folder",
     "../lib/Tools.pp(7,1) Note: Local variable \"x\" not used",
     0,
     {{"../lib/Tools.pp", 7, 1}}},
    {"program file",
     "demo.dpr(20,1) Fatal: There were 1 errors compiling module, stopping",
     0,
     {{"demo.dpr", 20, 1}}},
    {"engine warning naming a parenthesised file",
     "my(1).pas, 3: Parsing aborted.",
     3,
     {{"my(1).pas", 3, 0}, {"my", 1, 0}}},
    {"comma without an attached line", "a, b and c", 0, {}},
    {"line number that is not a number", "unit1.pas(x,1) Fatal: stop", 0, {}},
    {"unclosed parenthesis", "unit1.pas(12", 0, {}},
    {"zero is no line", "unit1.pas(0) Warning: w", 0, {}},
    {"no file name before the parenthesis", "(12) Error: e", 0, {}},
    {"plain message", "Parsing aborted.", 0, {}},
};

TEST(ErrorLine, ReadsEngineAndCompilerLines) {
    for (const LineCase& c : kLines) {
        const auto targets = ErrorLineTargets(c.text, c.attachedLine);
        // ASSERT rather than EXPECT: a wrong count ends the whole test before expected[i] could be
        // read past its end, so the cases after it go unchecked.
        ASSERT_EQ(targets.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(targets[i].file, c.expected[i].file) << c.name;
            EXPECT_EQ(targets[i].line, c.expected[i].line) << c.name;
            EXPECT_EQ(targets[i].column, c.expected[i].column) << c.name;
        }
    }
}

}  // namespace
