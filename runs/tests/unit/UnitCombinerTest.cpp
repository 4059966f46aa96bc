// The order, file name and text of the combined unit.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runs/UnitCombiner.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Selected is indexed like kFiles. Order lists kFiles indices of the selected units in combined
// order. Cycle names the units that were still unplaced when a pass placed none.
struct TOrderCase {
    const char* Name;
    std::vector<bool> Selected;                            // rows a.pas, b.pas, c.pas, d.pas
    std::map<std::string, std::vector<std::string>> Uses;  // interface uses by file
    std::vector<int> Order;
    std::vector<std::string> Cycle;
};

// The names differ in case and one file sits in a sub-folder. Uses therefore match units by bare
// file name regardless of case, so "c" matches /p/sub/C.pas.
const std::vector<std::string> kFiles{"/p/A.pas", "/p/b.pas", "/p/sub/C.pas", "/p/d.pas"};

// In the cycle case, C has no selected dependency and is placed first. A and b wait on each other,
// so they follow in list order (0, 1) and are named in lower case as "a.pas" and "b.pas".
const TOrderCase kOrderCases[] = {
    {"A uses C: B and C first, then A",
     {true, true, true, false},
     {{"/p/A.pas", {"C"}}},
     {1, 2, 0},
     {}},
    {"no dependencies keep list order", {true, true, true, true}, {}, {0, 1, 2, 3}, {}},
    {"a used unit that is not selected does not count",
     {true, true, false, false},
     {{"/p/A.pas", {"c", "SysUtils"}}},
     {0, 1},
     {}},
    {"a chain D uses C uses B",
     {false, true, true, true},
     {{"/p/d.pas", {"c"}}, {"/p/sub/C.pas", {"B"}}},
     {1, 2, 3},
     {}},
    {"a cycle ends the passes: the rest in list order, named",
     {true, true, true, false},
     {{"/p/A.pas", {"b"}}, {"/p/b.pas", {"a"}}},
     {2, 0, 1},
     {"a.pas", "b.pas"}},
};

}  // namespace

// The lambda gives each file's interface uses from the case's map, or an empty list for files the
// map does not name.
TEST(UnitCombiner, OrdersUnitsAfterTheUnitsTheirInterfaceUses) {
    for (const TOrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.Name);
        const TCombineOrder order =
            OrderByInterfaceUses(kFiles, c.Selected, [&](const std::string& file) {
                const auto uses = c.Uses.find(file);
                return uses == c.Uses.end() ? std::vector<std::string>{} : uses->second;
            });
        EXPECT_EQ(order.Order, c.Order);
        EXPECT_EQ(order.Cycle, c.Cycle);
    }
}

// Existing names match regardless of case. combinedunit.PAS takes the plain name and
// CombinedUnit1.pas the next one, so the first free name is CombinedUnit2.pas.
TEST(UnitCombiner, ChoosesTheFirstFreeName) {
    TTempFolder folder;
    EXPECT_EQ(CombinedUnitFileName(folder.Path()), folder.File("CombinedUnit.pas"));
    WriteBytes(folder.File("combinedunit.PAS"), "");
    WriteBytes(folder.File("CombinedUnit1.pas"), "");
    EXPECT_EQ(CombinedUnitFileName(folder.Path()), folder.File("CombinedUnit2.pas"));
}

// The output is compared byte for byte with the golden fixture, so any change to spacing, line
// ends or clause order fails here.
TEST(UnitCombiner, WritesTheGoldenLayout) {
    TCombinedSections sections;
    sections.Interface =
        "// interface of /p/b.pas\nconst B = 1;\n\n// interface of /p/A.pas\n"
        "type TA = class end;\n\n";
    sections.Implementation =
        "// implementation of /p/b.pas\n\n// implementation of /p/A.pas\n"
        "procedure P;\nbegin\nend;\n\n";
    sections.Initialization =
        "// initialization of /p/b.pas\n// initialization of /p/A.pas\n"
        "  P;\n";
    sections.Finalization = "// finalization of /p/b.pas\n// finalization of /p/A.pas\n";
    sections.InterfaceUnits = {"classes", "sysutils"};
    sections.ImplementationUnits = {"math"};
    EXPECT_EQ(CombinedUnitText("CombinedUnit", sections),
              ReadBytes(Fixture("CombinedUnit.golden")));
}

// With every section and unit list empty, no uses clause is written. Each section keyword still
// appears, with CR LF line ends, and the unit is named as passed in.
TEST(UnitCombiner, LeavesOutEmptyUsesClauses) {
    const std::string text = CombinedUnitText("CombinedUnit2", TCombinedSections{});
    EXPECT_EQ(text,
              "unit CombinedUnit2; // combined by Brindlewick\r\n\r\ninterface\r\n\r\n"
              "implementation\r\n\r\n\r\ninitialization\r\n\r\nfinalization\r\nend.\r\n");
}
