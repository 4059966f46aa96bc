/*
 * Tests FindNextCaption, which searches captions for text anywhere in them, ignoring case. The
 * search starts after the focused item, or at the first item when nothing is focused, wraps around
 * to the focused item itself, and gives -1 when nothing matches.
 */
#include <gtest/gtest.h>

#include "shell/core/ListSearch.h"

namespace {

struct SearchCase {
    const char* name;
    QStringList captions;
    int focused;
    const char* text;
    int expected;
};

TEST(ListSearch, FindsTheNextCaptionWrappingAround) {
    const QStringList units = {"Unit1", "MainForm", "unit2", "Helpers"};
    // Focus at 2 ("unit2") means the search goes on at 3 and wraps to 0 ("Unit1"). The focused
    // item is the answer only when no other caption matches.
    const SearchCase cases[] = {
        {"no focus starts at the first item", units, -1, "unit", 0},
        {"starts after the focused item", units, 0, "unit", 2},
        {"wraps to the first item", units, 2, "UNIT", 0},
        {"only match is the focused item itself", units, 1, "form", 1},
        {"substring anywhere", units, -1, "elp", 3},
        {"no focus and no match", units, -1, "nothing", -1},
        {"focused item without a match elsewhere", units, 3, "nothing", -1},
        {"empty list", {}, -1, "x", -1},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(FindNextCaption(c.captions, c.focused, c.text), c.expected) << c.name;
    }
}

}  // namespace
