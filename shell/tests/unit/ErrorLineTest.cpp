/*
 * Table-driven test of ErrorLineTargets, which turns an error-list line and its attached line
 * number into file-and-line targets. Each case lists the expected targets in order, and an empty
 * list means the line must yield none.
 */
#include <gtest/gtest.h>

#include "ErrorLine.h"

namespace {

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
     {{"/src/unit1.pas", 12}}},
    {"Free Pascal error",
     "unit1.pas(34,7) Error: Identifier not found \"x\"",
     0,
     {{"unit1.pas", 34}}},
    {"older compiler form", "unit1.pas(8) Hint: Value assigned never used", 0, {{"unit1.pas", 8}}},
    {"engine warning naming a parenthesised file",
     "my(1).pas, 3: Parsing aborted.",
     3,
     {{"my(1).pas", 3}, {"my", 1}}},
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
        // Asserting the count first stops a mismatched case before the loop indexes past its
        // expected targets.
        ASSERT_EQ(targets.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(targets[i].file, c.expected[i].file) << c.name;
            EXPECT_EQ(targets[i].line, c.expected[i].line) << c.name;
        }
    }
}

}  // namespace
