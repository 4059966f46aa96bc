/*
 * Tests TUsesScanner, which reads the Pascal file named by FileName and fills InterFaceUnits and
 * ImplementationUnits with the unit names of its uses clauses. The argument to Scan is a level
 * count: 1 reads the interface clause only and 2 reads both. The table cases are written to one
 * temporary file and scanned in turn. Fixture files cover a unit with a conditional entry and a
 * program, and further tests cover completing a bare file name and a missing file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analyses/UsesScanner.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

using TNames = std::vector<std::string>;

// The folder of uses fixtures, under the fixture root that WK_ENGINE_FIXTURES names.
const std::string kUsesFixtures = std::string(WK_ENGINE_FIXTURES) + "/uses/";

struct UsesCase {
    const char* name;
    std::string source;
    int levels;
    TNames interfaceUnits;
    TNames implementationUnits;
};

// NOT_SET is never defined, so each {$IFDEF NOT_SET} branch is excluded and any {$ELSE} branch is
// read.
const UsesCase kUsesCases[] = {
    {"levels 1 reads the interface clause only",
     "unit U; interface uses A, B; implementation uses C; end.",
     1,
     {"A", "B"},
     {}},
    {"levels 2 reads both clauses",
     "unit U; interface uses A, B; implementation uses C; end.",
     2,
     {"A", "B"},
     {"C"}},
    {"implementation clause alone, levels 2",
     "unit U; interface implementation uses C, D; end.",
     2,
     {},
     {"C", "D"}},
    {"implementation clause alone, levels 1",
     "unit U; interface implementation uses C; end.",
     1,
     {},
     {}},
    {"comments between entries are skipped",
     "unit U; interface uses {x} A (* y *), // z\n B; implementation end.",
     2,
     {"A", "B"},
     {}},
    {"letter case kept as written",
     "unit U; interface USES SysUtils, classes; end.",
     1,
     {"SysUtils", "classes"},
     {}},
    {"dotted unit names read whole",
     "unit U; interface uses System.SysUtils, A; end.",
     1,
     {"System.SysUtils", "A"},
     {}},
    {"excluded code skipped",
     "unit U; interface uses A, {$IFDEF NOT_SET} Old, {$ELSE} New, {$ENDIF} B; end.",
     1,
     {"A", "New", "B"},
     {}},
    {"uses in excluded code ignored",
     "unit U; interface {$IFDEF NOT_SET} uses Old; {$ENDIF} implementation uses C; end.",
     2,
     {},
     {"C"}},
    {"a file without uses clause", "unit U; interface implementation end.", 2, {}, {}},
};

void ExpectScans(const TTempFolder& folder, const UsesCase& c) {
    // Every case overwrites the same "U.pas".
    const std::string file = folder / "U.pas";
    WriteTextFile(file, c.source);
    TUsesScanner scanner;
    scanner.FileName = file;
    // A stale entry shows that Scan replaces the list rather than appending to it.
    scanner.InterFaceUnits = {"stale"};
    scanner.Scan(c.levels);
    EXPECT_EQ(scanner.InterFaceUnits, c.interfaceUnits) << c.name;
    EXPECT_EQ(scanner.ImplementationUnits, c.implementationUnits) << c.name;
}

TEST(UsesScanner, ClausesAndLevels) {
    TTempFolder folder;
    for (const UsesCase& c : kUsesCases)
        ExpectScans(folder, c);
}

TEST(UsesScanner, UnitFixtureWithConditionalEntry) {
    TUsesScanner scanner;
    scanner.FileName = kUsesFixtures + "Inventory.pas";
    scanner.Scan(2);
    EXPECT_EQ(scanner.InterFaceUnits, (TNames{"SysUtils", "Classes", "Stock.Items"}));
    EXPECT_EQ(scanner.ImplementationUnits, (TNames{"Orders", "Customers"}));
}

TEST(UsesScanner, ProgramEntriesWithFileNames) {
    TUsesScanner scanner;
    scanner.FileName = kUsesFixtures + "Shop.dpr";
    // A program's single uses clause goes into InterFaceUnits.
    scanner.Scan(2);
    // A literal with a blank keeps its quotes and its extension.
    EXPECT_EQ(scanner.InterFaceUnits,
              (TNames{"Forms", "Inventory", "sub\\Reports", "'old units\\Legacy.pas'"}));
    EXPECT_TRUE(scanner.ImplementationUnits.empty());
}

TEST(UsesScanner, CompletesTheFileName) {
    TTempFolder folder;
    WriteTextFile(folder / "lib/Unit2.pas", "unit Unit2; interface uses A; end.");
    TUsesScanner scanner;
    // A bare name without folder or extension is looked for under Path with ".pas", and FileName
    // becomes the full name that was found.
    scanner.FileName = "Unit2";
    // Path is given with a backslash, yet the file is still found and FileName comes back with
    // "/".
    scanner.Path = folder / "lib\\";
    scanner.Scan(1);
    EXPECT_EQ(scanner.InterFaceUnits, TNames{"A"});
    EXPECT_EQ(scanner.FileName, folder / "lib/Unit2.pas");

    // Found ignoring letter case, as every unit name is.
    scanner.FileName = folder / "LIB/unit2.PAS";
    scanner.Scan(1);
    EXPECT_EQ(scanner.InterFaceUnits, TNames{"A"});
}

TEST(UsesScanner, MissingFileLeavesTheListsEmpty) {
    TTempFolder folder;
    TUsesScanner scanner;
    // With no file found, both lists are emptied and FileName is still completed with Path and
    // ".pas".
    scanner.FileName = "Nowhere";
    scanner.Path = folder.Path();
    scanner.InterFaceUnits = {"stale"};
    scanner.ImplementationUnits = {"stale"};
    scanner.Scan(2);
    EXPECT_TRUE(scanner.InterFaceUnits.empty());
    EXPECT_TRUE(scanner.ImplementationUnits.empty());
    EXPECT_EQ(scanner.FileName, folder.Path() + "Nowhere.pas");
}

}  // namespace
