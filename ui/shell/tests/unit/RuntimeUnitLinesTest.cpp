/*
 * Tests IsRuntimeUnitChatter, which hides compiler lines about the _Instr_ unit. Its notes, hints,
 * warnings and Compiling lines are hidden whatever the folder or the case of its name. Its errors
 * and fatals stay, as do lines about other units (even one ending in _Instr_) and general lines.
 */
#include <gtest/gtest.h>

#include "shell/core/RuntimeUnitLines.h"

namespace {

TEST(RuntimeUnitLines, OnlyTheRuntimeUnitsOwnChatterGoes) {
    struct Case {
        const char* line;
        bool hidden;
    };
    const Case cases[] = {
        {"_Instr_.pas(360,3) Note: Call to subroutine \"function FpWrite\" marked as inline is "
         "not inlined",
         true},
        {"/home/me/results/_instr_.PAS(12,1) Hint: Unit \"Windows\" not used in _Instr_", true},
        {"_Instr_.pas(40,7) Warning: Local variable \"t\" does not seem to be initialized", true},
        {"Compiling /home/me/results/_Instr_.pas", true},
        {"Compiling _Instr_.pas", true},
        // Its errors explain a failed build.
        {"_Instr_.pas(453,1) Error: Can't create object file: units/_Instr_.o", false},
        {"_Instr_.pas(453,1) Fatal: Can't create object units/_Instr_.o", false},
        // The user's own units, also with a name that merely ends the same way.
        {"Unit1.pas(12,5) Note: Local variable \"i\" not used", false},
        {"My_Instr_.pas(3,1) Note: Local variable \"i\" not used", false},
        {"Compiling Unit1.pas", false},
        {"Compiling My_Instr_.pas", false},
        {"3 note(s) issued", false},
        {"Linking /home/me/results/demo.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRuntimeUnitChatter(c.line), c.hidden) << c.line;
}

}  // namespace
