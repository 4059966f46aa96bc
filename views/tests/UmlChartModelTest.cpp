// The UML class model: members, relations, routing, hit test, arrangement and
// removal of boxes, and a chart built from a symbol file a real parse wrote.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"
#include "views/UmlChartDocument.h"
#include "views/UmlChartModel.h"

namespace {

using Lines = std::vector<std::string>;

// Each test box is 150 by 150 with a file named after the class, so line ends and hit points can
// be worked out from its corners.
TUmlClass& Box(TUmlChartModel& model, const std::string& name, int left, int top) {
    TUmlClass& box = model.CreateClass(name, name + ".pas");
    model.SetBounds(box, left, top, 150, 150);
    return box;
}

// Any kind other than Has prints as "is".
std::vector<std::string> LineNames(const TUmlChartModel& model) {
    std::vector<std::string> names;
    for (const auto& line : model.Connections())
        names.push_back(line->FromClass->Name +
                        (line->LineKind == TUmlLineKind::Has ? " has " : " is ") +
                        line->ToClass->Name);
    return names;
}

}  // namespace

TEST(UmlChartModel, FieldsStayAboveTheSeparatorMethodsBelowWithoutDuplicates) {
    TUmlChartModel model;
    TUmlClass& box = model.CreateClass("TShape", "shape.pas");
    model.AddFieldTo(box, "Width:Integer");
    model.AddMethodTo(box, "Draw");
    model.AddFieldTo(box, "Height:Integer");
    model.AddMethodTo(box, "Draw");
    model.AddFieldTo(box, "Width:Integer");
    model.AddMethodTo(box, "Area");
    // Fields go before the "-" separator and methods after it with "()" appended; repeats are
    // dropped, so six calls leave four members.
    EXPECT_EQ(box.Members, (Lines{"Width:Integer", "Height:Integer", "-", "Draw()", "Area()"}));
}

TEST(UmlChartModel, HasRelationsToTheOwnTypeAddNothingToUnknownTypesMakeABoxWithoutFile) {
    TUmlChartModel model;
    TUmlClass& list = model.CreateClass("TList", "list.pas");
    // A relation to the class's own type, compared without case, adds neither a line nor a HasList
    // entry.
    model.AddHasRelationTo(list, "tlist");
    EXPECT_TRUE(model.Connections().empty());
    EXPECT_TRUE(list.HasList.empty());
    // An unknown type gets a new box at the end of Classes, with no file name, plus the relation
    // to it.
    model.AddHasRelationTo(list, "TItem");
    ASSERT_EQ(model.Classes().size(), 2u);
    const TUmlClass& item = *model.Classes()[1];
    EXPECT_EQ(item.Name, "TItem");
    EXPECT_EQ(item.FileName, "");
    EXPECT_EQ(list.HasList, std::vector<TUmlClass*>{model.Classes()[1].get()});
    EXPECT_EQ(LineNames(model), Lines{"TList has TItem"});
    // An existing class is found regardless of case, and the file name given here is then ignored.
    EXPECT_EQ(&model.FindOrCreate("TITEM", "other.pas"), &item) << "found without regard to case";
}

TEST(UmlChartModel, RoutingFollowsThePositionsOfBothBoxes) {
    struct Case {
        int FromLeft, FromTop, ToLeft, ToTop;
        int Direction;
        int X0, Y0, X1, Y1;
    };
    // Boxes of 150 x 150; the expected ends worked out by hand from the edges.
    const Case cases[] = {
        {0, 400, 10, 0, 3, 75, 400, 85, 150},    // below, nearly the same column
        {0, 0, 10, 400, 7, 75, 150, 85, 400},    // above
        {0, 0, 400, 5, 1, 150, 75, 400, 80},     // to the right, same row
        {400, 0, 0, 5, 5, 400, 75, 150, 80},     // to the left, same row
        {0, 300, 400, 0, 2, 150, 375, 400, 75},  // right and higher
        {0, 0, 400, 300, 8, 150, 75, 400, 375},  // right and lower
        {400, 300, 0, 0, 4, 400, 375, 150, 75},  // left and higher
        {400, 0, 0, 300, 6, 400, 75, 150, 375},  // left and lower
        {0, 600, 100, 0, 2, 75, 600, 175, 150},  // far below: top edge to bottom edge
    };
    // ArrowDirection counts eighths of a turn, counter-clockwise from 1 (pointing right), from the
    // from-box toward the to-box: 3 up, 5 left, 7 down, with the even numbers between them. Boxes
    // side by side or diagonal join at the middles of their facing left and right edges, e.g.
    // (150,75) to (400,80). Boxes above one another join top edge to bottom edge, as in the
    // far-below case that still gets 2.
    for (const Case& c : cases) {
        TUmlChartModel model;
        TUmlClass& from = Box(model, "F", c.FromLeft, c.FromTop);
        TUmlClass& to = Box(model, "T", c.ToLeft, c.ToTop);
        const TUmlConnection& line = model.Connect(from, to, TUmlLineKind::Inheritance);
        EXPECT_EQ(line.ArrowDirection, c.Direction) << c.FromLeft << "," << c.FromTop;
        EXPECT_EQ((std::vector<int>{line.XEnds[0], line.YEnds[0], line.XEnds[1], line.YEnds[1]}),
                  (std::vector<int>{c.X0, c.Y0, c.X1, c.Y1}))
            << c.FromLeft << "," << c.FromTop;
    }
}

TEST(UmlChartModel, AClickNearTheDrawnSegmentSelectsOnlyThatLine) {
    TUmlChartModel model;
    TUmlClass& a = Box(model, "A", 0, 0);
    TUmlClass& b = Box(model, "B", 400, 300);  // a sloped line (150,75)-(400,375)
    TUmlClass& c = Box(model, "C", 0, 600);    // a vertical line (75,600)-(75,150)
    TUmlConnection& sloped = model.Connect(a, b, TUmlLineKind::Inheritance);
    TUmlConnection& vertical = model.Connect(c, a, TUmlLineKind::Has);
    ASSERT_EQ(vertical.XEnds[0], vertical.XEnds[1]);
    // Point on the sloped line at x = 275: y = 75 + 300 * 125 / 250 = 225.
    EXPECT_EQ(model.HitTestConnections(275, 225 - 8), &sloped) << "8 units above";
    EXPECT_TRUE(sloped.Highlighted);
    // Forty units off misses, and every miss clears the highlight left by the earlier hit.
    EXPECT_EQ(model.HitTestConnections(275, 225 - 40), nullptr);
    EXPECT_FALSE(sloped.Highlighted) << "a miss deselects";
    // Five units beside the vertical line is a hit, and it leaves the sloped line unhighlighted.
    EXPECT_EQ(model.HitTestConnections(80, 400), &vertical) << "vertical lines are hit too";
    EXPECT_FALSE(sloped.Highlighted);
    // On the sloped line's extension beyond its end (x = 600, y = 615).
    EXPECT_EQ(model.HitTestConnections(600, 615), nullptr);
    // The vertical line ends at y 150, so y 100 is 50 units past its end.
    EXPECT_EQ(model.HitTestConnections(75, 100), nullptr) << "above the vertical line's end";
}

TEST(UmlChartModel, AutoArrangeLaysFiveDefaultBoxesInRowsAtWidth800) {
    TUmlChartModel model;
    for (const char* name : {"A", "B", "C", "D", "E"})
        model.CreateClass(name, "u.pas");
    // The expected places put four boxes in a first row at y 5 and the fifth in a second row at y
    // 230, indented to x 105.
    model.AutoArrange(800);
    std::vector<std::pair<int, int>> places;
    for (const auto& box : model.Classes())
        places.emplace_back(box->Left, box->Top);
    // Boxes 225 apart: 0, 225, 450, 675 in the first row; 900 wraps to 100.
    EXPECT_EQ(places,
              (std::vector<std::pair<int, int>>{{5, 5}, {230, 5}, {455, 5}, {680, 5}, {105, 230}}));
}

TEST(UmlChartModel, RemovingBoxesLeavesNoReferenceBehind) {
    TUmlChartModel model;
    TUmlClass& a = model.CreateClass("TA", "a.pas");
    TUmlClass& b = model.CreateClass("TB", "a.pas");
    model.AddHasRelationTo(a, "TExternal");
    model.AddHasRelationTo(b, "TA");
    // Classes are indexed in creation order (TA 0, TB 1, then the TExternal box 2), and this call
    // yields the line "TB is TA".
    model.AddAncestor(1, 0);
    model.Select(a, false);
    // Only the TExternal box, which has no file, goes, together with its line and the entry in
    // TA's HasList.
    model.RemoveUnknownClasses();
    EXPECT_EQ(model.Classes().size(), 2u);
    EXPECT_EQ(LineNames(model), (Lines{"TB has TA", "TB is TA"}));
    EXPECT_TRUE(a.HasList.empty()) << "the unknown box left a's list";
    // Removing TA takes both lines that touch it, the entry in TB's HasList and its place in the
    // selection.
    model.RemoveClass(a);
    ASSERT_EQ(model.Classes().size(), 1u);
    EXPECT_TRUE(model.Connections().empty());
    EXPECT_TRUE(b.HasList.empty());
    EXPECT_TRUE(model.SelectedClasses().empty());
}

TEST(UmlChartModel, SelectionWithShiftAddsOtherwiseReplaces) {
    TUmlChartModel model;
    TUmlClass& a = model.CreateClass("A", "");
    TUmlClass& b = model.CreateClass("B", "");
    model.Select(a, false);
    model.Select(b, true);
    EXPECT_EQ(model.SelectedClasses(), (std::vector<TUmlClass*>{&a, &b}));
    // Without shift the selection becomes just this box, even when it was already selected.
    model.Select(b, false);
    EXPECT_EQ(model.SelectedClasses(), std::vector<TUmlClass*>{&b});
}

TEST(UmlChartModel, AChartOfASmallUnitFromTheSymbolFileARealParseWrote) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    InitScannerGlobals(folder.Path());
    TRecordingWarningList warnings;
    const std::string unit = folder / "shapes.pas";
    // TShape holds a TPen field and TCircle derives from TShape, which should yield one line of
    // each kind.
    WriteTextFile(
        unit,
        "unit Shapes;\n\ninterface\n\ntype\n  TPen = class\n    Width: Integer;\n  end;\n\n"
        "  TShape = class\n    Pen: TPen;\n    procedure Draw;\n  end;\n\n"
        "  TCircle = class(TShape)\n    Radius: Integer;\n    procedure Draw;\n  end;\n\n"
        "implementation\n\nprocedure TShape.Draw;\nbegin\nend;\n\n"
        "procedure TCircle.Draw;\nbegin\nend;\n\nend.\n");
    TPasPPrint engine;
    UseMainEngineLayout(engine, warnings);
    // The parse runs without instrumentation and writes shapes.wks, the symbol file the chart is
    // then built from.
    engine.Options.OverwritePAS = true;
    engine.InstrumentAction = tia_nothing;
    engine.SetFileName(unit);
    ASSERT_TRUE(engine.ParserExecute()) << warnings.AllText();

    TUmlChartDocument document("(untitled chart)");
    ASSERT_TRUE(document.BuildFromUnit(folder / "shapes.wks", {}, 800));
    std::vector<std::string> boxes;
    for (const auto& box : document.Model.Classes()) {
        std::string text =
            box->Name + " [" + std::filesystem::path(box->FileName).filename().string() + "]";
        for (const auto& member : box->Members)
            text += " " + member;
        boxes.push_back(text);
    }
    // Boxes follow declaration order, and TPen, with no methods, still shows the separator.
    EXPECT_EQ(boxes,
              (Lines{"TPen [shapes.pas] Width:Integer -", "TShape [shapes.pas] Pen:TPen - Draw()",
                     "TCircle [shapes.pas] Radius:Integer - Draw()"}));
    EXPECT_EQ(LineNames(document.Model), (Lines{"TShape has TPen", "TCircle is TShape"}));
    // Without a project the chart file sits beside the unit with a .clg extension; given a
    // project, it takes the project's name instead.
    EXPECT_EQ(document.ChartFileName, folder / "shapes.clg");
    EXPECT_FALSE(document.Modified) << "a new header follows the build";

    TUmlChartDocument inProject("(untitled chart)");
    inProject.BuildFromUnit(folder / "shapes.wks", folder / "proj.dpr", 800);
    EXPECT_EQ(inProject.ChartFileName, folder / "proj.clg");
}
