// The excluded-units text and the unit names of chosen files.

#include <gtest/gtest.h>

#include "shell/core/ExcludedUnits.h"

namespace {

TEST(ExcludedUnits, TheDefaultListHoldsItsNames) {
    const std::vector<std::string> names = SplitExcludedUnits(DefaultExcludedUnits());
    // The default text splits into 120 names, and joining them must give the text back exactly, so
    // splitting loses neither order nor spacing.
    ASSERT_EQ(names.size(), 120u);
    EXPECT_EQ(names.front(), "_instr_");
    EXPECT_EQ(names[1], "fhistory");
    EXPECT_EQ(names.back(), "virtintf");
    EXPECT_EQ(JoinExcludedUnits(names), DefaultExcludedUnits());
    // An empty list joins to one blank, not to an empty string.
    EXPECT_EQ(JoinExcludedUnits({}), " ");
}

TEST(ExcludedUnits, UnitNamesOfFiles) {
    // A unit name is the lowercased file name without folder and extension. A blank, a leading
    // digit, an empty dotted part or an empty name gives no unit.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/src/MyUnit.PAS", "myunit"},
        {"C:\\Src\\MyUnit.PAS", std::nullopt},  // not a path on this system: "\" is no separator
        {"/src/Vendor.Tools.pp", "vendor.tools"},
        {"/src/_x1.pas", "_x1"},
        {"/src/my unit.pas", std::nullopt},
        {"/src/1unit.pas", std::nullopt},
        {"/src/a..b.pas", std::nullopt},
        {"/src/.pas", std::nullopt},
    };
    for (const auto& [file, unit] : cases)
        EXPECT_EQ(UnitNameOfFile(file), unit) << file;
}

}  // namespace
