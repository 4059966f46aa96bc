// The catalogue's "%d" and "%s" places filled in turn.

#include <gtest/gtest.h>

#include "shell/core/FormatText.h"

namespace {

TEST(FormatText, FillsThePlacesInTurn) {
    struct Case {
        const char* pattern;
        QStringList arguments;
        const char* expected;
    };
    // Each %d or %s takes the next argument and %% gives one %. A place with no argument left
    // stays as written, an unknown place such as %x is kept and uses no argument, and a lone
    // trailing % stays.
    const Case cases[] = {
        {"Branch %d, %d times, %d milliseconds",
         {"5", "12", "40"},
         "Branch 5, 12 times, 40 milliseconds"},
        {"Coverage Results: %d%% uncovered branches",
         {"33"},
         "Coverage Results: 33% uncovered branches"},
        {"Profile files %s, %s not found.",
         {"/a/__p_.qv.*", "/a/__n_.qv"},
         "Profile files /a/__p_.qv.*, /a/__n_.qv not found."},
        {"%s and %s", {"one"}, "one and %s"},
        {"100%", {}, "100%"},
        {"%x %d", {"7"}, "%x 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.arguments).toStdString(), c.expected) << c.pattern;
}

}  // namespace
