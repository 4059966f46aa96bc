// The rows of the uses diagram from real files read by the uses scanner, and
// the layout of their bands.

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"
#include "views/UsesDiagram.h"

namespace {

using Lines = std::vector<std::string>;

// UnitText builds the source of a minimal Pascal unit. Each uses clause is written only when its
// list is non-empty, so an empty list leaves that section with no uses line; for example,
// UnitText("A", "B") has "uses B;" in the interface and nothing after "implementation".
std::string UnitText(const std::string& name, const std::string& interfaceUses,
                     const std::string& implementationUses = {}) {
    std::string text = "unit " + name + ";\n\ninterface\n\n";
    if (!interfaceUses.empty()) text += "uses " + interfaceUses + ";\n\n";
    text += "implementation\n\n";
    if (!implementationUses.empty()) text += "uses " + implementationUses + ";\n\n";
    return text + "end.\n";
}

class UsesDiagramTest : public ::testing::Test {
  protected:
    // Project rewrites proj.dpr in the test folder on every call and returns its full path for
    // Build; with an empty list, the program has no uses clause at all.
    std::string Project(const std::string& uses) {
        const std::string file = Folder / "proj.dpr";
        WriteTextFile(file, "program proj;\n\n" + (uses.empty() ? "" : "uses " + uses + ";\n\n") +
                                "begin\nend.\n");
        return file;
    }
    // The name goes both into the file name and into the unit header, so "sub/Deep" puts the file
    // in a subfolder.
    void Unit(const std::string& name, const std::string& interfaceUses,
              const std::string& implementationUses = {}) {
        WriteTextFile(Folder / (name + ".pas"), UnitText(name, interfaceUses, implementationUses));
    }
    // Texts turns the rows into their indented display strings, three spaces per level, so whole
    // trees can be compared at once.
    Lines Texts() const {
        Lines texts;
        for (const TUsesRow& row : Diagram.Rows())
            texts.push_back(TUsesDiagram::RowText(row));
        return texts;
    }

    TTempFolder Folder;
    TUsesDiagram Diagram;
};

}  // namespace

// Level 0 is the project and each uses entry nests one level deeper. The second meeting of A is
// not expanded; it shows "<1", the number its first row got.
TEST_F(UsesDiagramTest, ACycleExpandsEachUnitOnceAndPointsBackToItsNumber) {
    Unit("A", "B");
    Unit("B", "A, C");
    Unit("C", "");
    ASSERT_TRUE(Diagram.Build(Project("A"), false));
    EXPECT_EQ(Texts(), (Lines{"proj.dpr", "   A", "      B", "         A<1", "         C"}));
    // The expanded first row of A carries number 1; the repeated row at index 3 carries 0, since
    // it only refers back.
    EXPECT_EQ(Diagram.Rows()[1].Number, 1);
    EXPECT_EQ(Diagram.Rows()[3].Number, 0);
}

// The second Build argument decides whether implementation uses count. With true they are marked
// with '*'. C's interface use of B points back to B's number 1.
TEST_F(UsesDiagramTest, ImplementationUnitsAreItalicOnlyWithTheFlag) {
    Unit("A", "B", "C");
    Unit("B", "");
    Unit("C", "B", "D");
    Unit("D", "");
    ASSERT_TRUE(Diagram.Build(Project("A"), true));
    EXPECT_EQ(Texts(),
              (Lines{"proj.dpr", "   A", "      B", "      C*", "         B<1", "         D*"}));
    // With false, C and D vanish completely, because they are reachable only through
    // implementation clauses.
    ASSERT_TRUE(Diagram.Build(Project("A"), false));
    EXPECT_EQ(Texts(), (Lines{"proj.dpr", "   A", "      B"}));
}

// B is met first in A's implementation clause, so its children are listed there. E's interface use
// of B then only points back, although the first meeting was an implementation one.
TEST_F(UsesDiagramTest, AUnitFirstMetInAnImplementationClauseIsExpandedThere) {
    Unit("A", "", "B");
    Unit("B", "C");
    Unit("C", "");
    Unit("E", "B");
    ASSERT_TRUE(Diagram.Build(Project("A, E"), true));
    EXPECT_EQ(Texts(), (Lines{"proj.dpr", "   A", "      B*", "         C", "   E", "      B<1"}));
}

TEST_F(UsesDiagramTest, ExcludedUnitsNeverAppear) {
    Unit("A", "SysUtils, B");
    Unit("B", "");
    // The list is space-separated and lower case, yet "SysUtils" is dropped both from the project
    // and from A, so the match ignores case; "classes" simply matches nothing here.
    Diagram.ExcludeUnits = " classes sysutils ";
    ASSERT_TRUE(Diagram.Build(Project("SysUtils, A"), false));
    EXPECT_EQ(Texts(), (Lines{"proj.dpr", "   A", "      B"}));
}

TEST_F(UsesDiagramTest, TheSameProjectAndFlagAreNotScannedAgain) {
    Unit("A", "B");
    Unit("B", "A");
    const std::string project = Project("A");
    ASSERT_TRUE(Diagram.Build(project, false));
    const Lines first = Texts();
    Unit("A", "");  // a rescan would see this
    // The same project with the same flag returns false and keeps the old rows, so A's rewrite,
    // which now uses nothing, goes unseen.
    EXPECT_FALSE(Diagram.Build(project, false));
    EXPECT_EQ(Texts(), first);
    // A changed flag forces a rescan, which now reads the rewritten A with no uses.
    EXPECT_TRUE(Diagram.Build(project, true));
    EXPECT_EQ(Texts(), (Lines{"proj.dpr", "   A"}));
    Unit("A", "B");
    // The flag differs from the last build (true), so this scans again; numbers restart rather
    // than continuing from the earlier builds.
    EXPECT_TRUE(Diagram.Build(project, false));
    EXPECT_EQ(Diagram.Rows()[1].Number, 1) << "numbering starts from 1 again";
}

TEST_F(UsesDiagramTest, AProjectUsingNothingGivesOneRow) {
    ASSERT_TRUE(Diagram.Build(Project(""), false));
    EXPECT_EQ(Texts(), Lines{"proj.dpr"});
}

TEST_F(UsesDiagramTest, AnEntryWithInIsFoundWithBackslashesAsSlashes) {
    Unit("sub/Deep", "B");
    Unit("B", "");
    // The C++ literal holds a single backslash; the file is still found at sub/Deep.pas, giving
    // three rows: proj.dpr, Deep and B.
    ASSERT_TRUE(Diagram.Build(Project("Deep in 'sub\\Deep.pas'"), false));
    ASSERT_EQ(Diagram.Rows().size(), 3u) << TUsesDiagram::RowText(Diagram.Rows()[1]);
    EXPECT_EQ(Diagram.Rows()[2].Name, "B");
}

// Entries that name files (relative, with backslashes, or by a full path as
// a project moved into the results folder has them) show their unit names;
// the row keeps the file's full path, as does a bare name whose file is
// found, and a row pointing to its unit. A unit named once by a file and once
// bare is the same unit, expanded once.
TEST_F(UsesDiagramTest, FileEntriesShowTheirUnitNamesAndKeepThePath) {
    // Far lies in a second temporary folder, so only the project's full-path "in" entry locates
    // it, yet B's bare "Far" resolves to the same file.
    Unit("sub/Deep", "B");
    Unit("B", "Far");
    TTempFolder elsewhere;
    WriteTextFile(elsewhere / "Far.pas", UnitText("Far", ""));
    const std::string farPath = elsewhere / "Far.pas";
    ASSERT_TRUE(Diagram.Build(Project("Deep in 'sub\\Deep.pas', Far in '" + farPath + "'"), false));
    struct TExpected {
        std::string Name;
        std::string Path;
    };
    const std::vector<TExpected> expected = {{"proj.dpr", Folder / "proj.dpr"},
                                             {"Deep", Folder / "sub/Deep.pas"},
                                             {"B", Folder / "B.pas"},
                                             {"Far", farPath},
                                             {"Far", farPath}};
    ASSERT_EQ(Diagram.Rows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Diagram.Rows()[i].Name, expected[i].Name);
        EXPECT_EQ(Diagram.Rows()[i].Path, expected[i].Path);
    }
    // Row 4 is Far named by the project and expanded there with a nonzero number; row 3, Far under
    // B, carries that number as its Target.
    EXPECT_NE(Diagram.Rows()[4].Number, 0);
    EXPECT_EQ(Diagram.Rows()[3].Target, Diagram.Rows()[4].Number) << "the same unit, once";
}

// Each of the 150 units uses all 150, and the project names all of them. That gives 1 + 150 + 150
// × 150 = 22651 rows, and numbers and targets must stay exact well past 20001.
TEST_F(UsesDiagramTest, AGeneratedTreeOfMoreThan20001RowsKeepsEveryNumber) {
    constexpr int kUnits = 150;
    auto name = [](int index) { return std::string(1, 'U').append(std::to_string(index)); };
    std::string all = name(1);
    for (int index = 2; index <= kUnits; ++index)
        all.append(", ").append(name(index));
    for (int index = 1; index <= kUnits; ++index)
        Unit(name(index), all);
    ASSERT_TRUE(Diagram.Build(Project(all), false));
    const auto& rows = Diagram.Rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(1 + kUnits + kUnits * kUnits));
    ASSERT_GT(rows.size(), 20001u);
    // Row 1 + i (i from 0) is unit i + 1, expanded, numbered i + 1; below it
    // each unit j points to number j.
    std::size_t at = 1;
    for (int unit = 1; unit <= kUnits; ++unit) {
        ASSERT_EQ(rows[at].Name, name(unit));
        ASSERT_EQ(rows[at].Number, unit);
        ++at;
        // Every level-2 row only points to its unit, even one whose level-1 row comes later,
        // because the project names every unit and expands it at level 1.
        for (int used = 1; used <= kUnits; ++used, ++at) {
            ASSERT_EQ(rows[at].Level, 2);
            ASSERT_EQ(rows[at].Target, used) << at;
        }
    }
}

TEST(UsesBandLayout, ColumnsRunOnForALaterSiblingAndEndAtTheConnectorOfALastChild) {
    // Each row is {Level, Name}; the width measure gives 7 per character, so the one-letter names
    // measure 7.
    const std::vector<TUsesRow> rows = {{0, "proj.dpr"}, {1, "A"}, {2, "B"},
                                        {2, "C"},        {1, "D"}, {2, "E"}};
    const auto bands = LayoutUsesBands(
        rows, [](const TUsesRow& row) { return static_cast<int>(row.Name.size()) * 7; });
    const int full = TUsesBandLayout::BandHeight;
    // connector is the vertical middle of the box, where a column line stops for the last child.
    const int connector = TUsesBandLayout::BoxTop + TUsesBandLayout::BoxHeight / 2;
    struct Expect {
        int Row;
        std::vector<int> Heights;  // of columns 1 .. level
    };
    // A column runs the full band height while a later sibling at that level still follows, stops
    // at the connector for a last child, and is 0 where nothing follows. E's column 1 is 0 because
    // D has no later sibling.
    for (const Expect& expect : std::vector<Expect>{{1, {full}},             // A: sibling D follows
                                                    {2, {full, full}},       // B: sibling C follows
                                                    {3, {full, connector}},  // C: last child of A
                                                    {4, {connector}},        // D: last child
                                                    {5, {0, connector}}}) {  // E: nothing follows
        const TUsesBandLayout& band = bands[expect.Row];
        for (std::size_t column = 0; column < expect.Heights.size(); ++column)
            EXPECT_EQ(band.ColumnHeight[column], expect.Heights[column])
                << "row " << expect.Row << " column " << column + 1;
        // Columns beyond the row's level, up to the tenth, must stay empty.
        for (std::size_t column = expect.Heights.size(); column < 10; ++column)
            EXPECT_EQ(band.ColumnHeight[column], 0);
    }
    // For C at level 2, measured 7, the box starts at 100 and is 27 wide. Its connector starts at
    // 60, the same left edge as column 2's line.
    EXPECT_EQ(bands[3].BoxLeft, 100);
    EXPECT_EQ(bands[3].BoxWidth, 27);
    EXPECT_EQ(bands[3].ConnectorLeft, 60);
    EXPECT_EQ(bands[3].ColumnLeft[1], 60);
    // The project row has no parent, so it draws no connector.
    EXPECT_EQ(bands[0].ConnectorWidth, 0);
}
