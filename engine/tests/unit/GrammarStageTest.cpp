// The code of a written statement or condition without its comments, as the
// charts and end comments show it.

#include <gtest/gtest.h>

#include <string>

#include "engine/grammar/GrammarStage.h"

TEST(GrammarStage, CodeOnlyDropsCommentsAndKeepsStringsAndOperators) {
    const struct {
        std::string_view Text;
        std::string_view Code;
    } cases[] = {
        {"a and b", "a and b"},
        {"a { test } and b", "a and b"},
        {"a (* test *) and b", "a and b"},
        {"a // test\n  and b", "a and b"},
        {"{ first } a", "a"},
        {"(a + b) / c", "(a + b) / c"},
        {"s = '{ no comment }' + '(* none *)'", "s = '{ no comment }' + '(* none *)'"},
        {"s = 'it''s // here'", "s = 'it''s // here'"},
        {"a {unclosed", "a"},
        {"  x  ", "x"},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(CodeOnly(text), code) << text;
}
