// The pattern editor's rule list and the memo form of a rule.

#include <gtest/gtest.h>

#include "shell/core/PatternRuleList.h"

namespace {

using TLines = std::vector<std::string>;

// A stored rule separates statements with "; ", and the memo shows one statement per line. Turning
// the lines back must give the stored rule exactly.
TEST(PatternRuleList, MemoLinesAndStoredRules) {
    struct TCase {
        const char* Name;
        std::string Rule;  // as stored
        TLines Lines;      // as the memo shows it
    };
    const TCase cases[] = {
        {"two statements", "A; B", {"A", "B"}},
        {"blanks around", "Reset (@1); Close (@1)", {"Reset (@1)", "Close (@1)"}},
        {"one statement", "for @1 := 0 to Count - 1 do", {"for @1 := 0 to Count - 1 do"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RuleToMemoLines(c.Rule), c.Lines);
        EXPECT_EQ(MemoLinesToRule(c.Lines), c.Rule);
    }
    // A memo that ends with a line break stores a rule that ends with ";".
    EXPECT_EQ(MemoLinesToRule({"A", "B", ""}), "A; B;");
    // Blanks and tabs around each line are dropped before the lines are joined.
    EXPECT_EQ(MemoLinesToRule({"  A  ", "B\t"}), "A; B");
}

TEST(PatternRuleList, StoringTheMemo) {
    // StoreMemo returns an index into the rule list: the rule it replaced or appended, or the copy
    // already listed.
    TPatternRuleList list({"A; B", "C"});
    EXPECT_EQ(list.StoreMemo(1, {"D", "E"}), 1);
    EXPECT_EQ(list.Rules(), TLines({"A; B", "D; E"}));
    EXPECT_EQ(list.StoreMemo(-1, {"F"}), 2) << "appended without a selection";
    // The memo equals rule 0, so rule 2 ("F") stays as it was and 0 is returned.
    EXPECT_EQ(list.StoreMemo(2, {"A", "B"}), 0) << "a listed rule is not stored twice";
    EXPECT_EQ(list.Rules().size(), 3u);
    EXPECT_EQ(list.StoreMemo(-1, {"  ", ""}), -1) << "a blank rule is never stored";
    // The empty memo at 2 removes "F" and gives back 1, the rule before it.
    EXPECT_EQ(list.StoreMemo(2, {""}), 1) << "an emptied memo removes its rule";
    EXPECT_EQ(list.Rules(), TLines({"A; B", "D; E"}));
    EXPECT_EQ(list.Remove(1), 0);
    EXPECT_EQ(list.StoreMemo(0, {""}), 0) << "the last rule stays";
    // Remove also keeps a sole rule, returning 0 with the list unchanged.
    EXPECT_EQ(list.Remove(0), 0);
    EXPECT_EQ(list.Rules(), TLines({"A; B"}));
}

TEST(PatternRuleList, ImportAddsOnlyNewRules) {
    TPatternRuleList list({"A; B", "C"});
    // A trailing CR is trimmed, and empty or blank lines are skipped. Rules already listed are
    // skipped too, including a repeat inside the import, so "D" is added once.
    list.Import({"C", "D\r", "", "   ", "A; B", "D"});
    EXPECT_EQ(list.Rules(), TLines({"A; B", "C", "D"}));
}

}  // namespace
