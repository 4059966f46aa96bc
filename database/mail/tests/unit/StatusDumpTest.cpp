// The status lines of the bug report with an engine of the test's own
// settings, and without one.

#include <gtest/gtest.h>

#include <algorithm>

#include "database/mail/StatusDump.h"

namespace {
// Matches whole lines only, so a line carrying extra text is not found.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

TEST(StatusDump, EngineOptionsCommentSlotsAndOwnersLines) {
    TEngineOptions engine;
    engine.Columns = 132;
    engine.Format_Style = fs_c;
    engine.OverwritePAS = true;
    // Every slot is emptied first, so slot 2 stays empty and slot 3 must not be listed.
    engine.FunctionCommentOrder.fill(fco_Nothing);
    engine.FunctionCommentOrder[0] = fco_Function_Name;
    engine.FunctionCommentOrder[1] = fco_LOC;
    engine.FunctionCommentOrder[3] = fco_Return_Value;  // after the first empty slot
    TStatusInputs inputs;
    inputs.CommandLine = "wickam -bug";
    inputs.ProjectFile = "/p/Shop.dpr";
    inputs.Engine = &engine;
    inputs.ActiveFile = "/p/Main.pas";
    inputs.InstrumentAction = tia_dbreport;
    inputs.UserNameLong = "Ann Other";
    inputs.LoginName = "ann";
    inputs.TakeProjects = true;
    inputs.CallGraphState = {"CallGraph\t3 units"};
    inputs.ProjectInfo = {"Units\t2"};
    const auto lines = StatusDump(inputs);

    EXPECT_EQ(lines.front(), "Version\tVersion 2.99.20");
    // Nested lines carry their indent: three blanks for engine options and six for comment slots.
    for (const char* expected :
         {"ParamStr\twickam -bug", "   Server\tNo", "Project\t/p/Shop.dpr",
          "PasPPrint\tis assigned", "   Active File\t\"/p/Main.pas\"", "   Column\t132",
          "   Format_Style\tfs_c", "   OverwriteFile\tYes", "      0\tfco_Function_Name",
          "      1\tfco_LOC", "   InstrumentAction\ttia_dbreport", "\nUser Name\tAnn Other (ann)",
          "   take_projects\tYes"})
        EXPECT_TRUE(Has(lines, expected)) << expected;
    EXPECT_FALSE(Has(lines, "      3\tfco_Return_Value"));
    // The call graph's line comes right before the project's, and both come last.
    EXPECT_EQ(lines[lines.size() - 2], "CallGraph\t3 units");
    EXPECT_EQ(lines.back(), "Units\t2");
}

TEST(StatusDump, WithoutAnEngine) {
    // A default input has a null Engine, so the whole engine block, Active File included, becomes
    // one "not assigned" line.
    const auto lines = StatusDump(TStatusInputs{});
    EXPECT_TRUE(Has(lines, "PasPPrint\tnot assigned"));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Active File") != std::string::npos;
    }));
}
