/*
 * Tests TOutputLines, which is fed one character at a time and hands each finished line to its
 * callback, and TBusyGuard with TBusyScope, which switch commands off and back on only for the
 * outermost scope. assemble calls Finish so that a last line without an end is still delivered.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/core/BusyGuard.h"
#include "shell/core/OutputLines.h"

namespace {

using Lines = std::vector<std::string>;

Lines assemble(const std::string& output) {
    Lines lines;
    TOutputLines assembler([&lines](const std::string& line) { lines.push_back(line); });
    for (char ch : output)
        assembler.Add(ch);
    assembler.Finish();
    return lines;
}

TEST(OutputLines, LineEnds) {
    struct Case {
        const char* name;
        std::string output;
        Lines lines;
    };
    // CR, LF and CR LF each end one line, but LF then CR ends two, with an empty line between. An
    // end at the very end adds no empty line, and no output gives no lines.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF counted once", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"empty lines kept", "a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"last line without an end", "a\nlast", {"a", "last"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assemble(c.output), c.lines) << c.name;
}

TEST(BusyGuard, OnlyTheOutermostScopeEndsTheBusyState) {
    std::vector<bool> switches;
    // The callback gets false when the first scope opens and true when the last one closes; inner
    // scopes add no calls.
    TBusyGuard guard([&switches](bool enabled) { switches.push_back(enabled); });
    {
        TBusyScope outer(guard);
        {
            TBusyScope inner(guard);
            EXPECT_TRUE(guard.Busy());
        }
        EXPECT_TRUE(guard.Busy()) << "the inner end keeps the commands off";
    }
    EXPECT_FALSE(guard.Busy());
    EXPECT_EQ(switches, (std::vector<bool>{false, true}));
}

TEST(BusyGuard, AThrowEndsTheBusyState) {
    std::vector<bool> switches;
    TBusyGuard guard([&switches](bool enabled) { switches.push_back(enabled); });
    // Both scopes are destroyed while the exception unwinds, so the guard ends idle just as after
    // a normal exit.
    EXPECT_THROW(
        {
            TBusyScope outer(guard);
            TBusyScope inner(guard);
            throw std::runtime_error("parse failed");
        },
        std::runtime_error);
    EXPECT_FALSE(guard.Busy());
    EXPECT_EQ(switches, (std::vector<bool>{false, true}));
    // Leave with no scope open makes no further call.
    guard.Leave();
    EXPECT_EQ(switches.size(), 2u) << "a stray Leave changes nothing";
}

}  // namespace
