// The call-graph window's content without widgets: columns, trees, history,
// column shifts, bounded trees, export lines and the print scale.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "views/CallGraph.h"
#include "views/CallGraphDisplay.h"

namespace {

// `prefix` followed by the number (built by appending, which GCC 12 does not
// mistake for an overlapping copy).
std::string Numbered(const char* prefix, int number) {
    std::string name(prefix);
    name.append(std::to_string(number));
    return name;
}

// A→B, A→C, B→A, C→C, B→X with X outside the project.
TCallGraph SmallGraph() {
    TCallGraph graph;
    for (const char* routine : {"A", "B", "C"})
        graph.AddFunction(routine);
    graph.AddCall("/p/a.pas", "A", "B");
    graph.AddCall("/p/a.pas", "A", "C");
    graph.AddCall("/p/b.pas", "B", "A");
    graph.AddCall("/p/c.pas", "C", "C");
    // X is never added with AddFunction, so it counts as outside the project, and no test expects
    // a box of it.
    graph.AddCall("/p/b.pas", "B", "X");
    return graph;
}

std::multiset<std::string> CaptionsIn(const TCallGraphDisplay& display, int column) {
    // A multiset, so that a routine shown twice in one column counts twice.
    std::multiset<std::string> captions;
    for (const TDisplayBox& box : display.Boxes())
        if (box.Column == column) captions.insert(box.Caption);
    return captions;
}

// "text/image" per node, children in brackets.
std::string Shape(const TCallTreeNode& node) {
    // Recurses into every child, so the string spells out the whole tree.
    std::string text = node.Text;
    text.append("/").append(std::to_string(node.Image));
    if (node.Children.empty()) return text;
    text.append("(");
    for (std::size_t i = 0; i < node.Children.size(); ++i)
        text.append(i ? " " : "").append(Shape(node.Children[i]));
    return text.append(")");
}

TEST(CallGraphDisplay, RoutineInTheMiddleCallersLeftCalleesRight) {
    const TCallGraph graph = SmallGraph();
    TCallGraphDisplay display(graph);
    display.Display("A");
    // A is in the middle column 4, its caller B is in column 3, and its callees B and C are in
    // column 5.
    EXPECT_EQ(CaptionsIn(display, 4), std::multiset<std::string>{"A"});
    EXPECT_EQ(CaptionsIn(display, 3), std::multiset<std::string>{"B"});
    EXPECT_EQ(CaptionsIn(display, 5), (std::multiset<std::string>{"B", "C"}));
    for (const TDisplayBox& box : display.Boxes())
        EXPECT_NE(box.Caption, "X");
    // In the called tree, a routine met again on its own path (A under B, C under itself) gets
    // image 1 and has no children.
    EXPECT_EQ(Shape(display.CalledTree()), "A/0(B/0(A/1) C/0(C/1))");
    EXPECT_EQ(Shape(display.CallersTree()), "A/0(B/0(A/0))");
}

TEST(CallGraphDisplay, HistoryKeepsTwentyDistinctNewestFirst) {
    const TCallGraph graph = SmallGraph();
    TCallGraphDisplay display(graph);
    display.Display("A");
    // Showing the same routine again adds no second history entry.
    display.Display("A");
    EXPECT_EQ(display.History().size(), 1u);
    for (int i = 0; i < 21; ++i)
        display.Display(Numbered("R", i));
    ASSERT_EQ(display.History().size(), 20u);
    EXPECT_EQ(display.History().front(), "R20");
    // A and R0 are the oldest two of the 22 distinct names shown, so they are dropped.
    EXPECT_EQ(display.History().back(), "R1");
    EXPECT_TRUE(display.Back());
    EXPECT_EQ(display.History().front(), "R19");
    EXPECT_EQ(display.CalledTree().Text, "R19");
    // R19 is not in the graph, so its tree is a single node.
    EXPECT_EQ(display.CalledTree().Image, 2);  // no call record
}

TEST(CallGraphDisplay, ColumnShiftDropsBoxesFromEveryLinkList) {
    TCallGraph graph;  // C0 → C1 → ... → C11
    for (int i = 0; i < 12; ++i)
        graph.AddFunction(Numbered("C", i));
    for (int i = 0; i < 11; ++i)
        graph.AddCall("/p/c.pas", Numbered("C", i), Numbered("C", i + 1));
    TCallGraphDisplay display(graph);
    // C5 sits in column 4. Clicking C6 to C9 puts C7 to C10 in columns 6 to 9, and clicking C4 to
    // C2 puts C3 to C1 in columns 2 to 0.
    display.Display("C5");
    const auto idOf = [&](const std::string& caption) {
        for (const TDisplayBox& box : display.Boxes())
            if (box.Caption == caption) return box.Id;
        // 0 for a caption with no box.
        return 0;
    };
    for (const char* name : {"C6", "C7", "C8", "C9", "C4", "C3", "C2"})
        EXPECT_TRUE(display.Click(idOf(name))) << name;
    EXPECT_EQ(CaptionsIn(display, 9), std::multiset<std::string>{"C10"});
    EXPECT_EQ(CaptionsIn(display, 0), std::multiset<std::string>{"C1"});
    const int selectedBefore = display.SelectedRow(8);
    // C0 needs a column left of 0, so every column moves one to the right: C10 falls out of column
    // 9, and column 8's selection moves with its column to 9.
    EXPECT_TRUE(display.Click(idOf("C1")));
    EXPECT_EQ(idOf("C10"), 0);
    EXPECT_EQ(CaptionsIn(display, 9), std::multiset<std::string>{"C9"});
    EXPECT_EQ(CaptionsIn(display, 0), std::multiset<std::string>{"C0"});
    EXPECT_EQ(display.SelectedRow(9), selectedBefore);
    EXPECT_EQ(display.ColumnCount(0), 1);
    for (const TDisplayBox& box : display.Boxes())
        for (const int link : box.Links)
            EXPECT_NE(display.Box(link), nullptr) << box.Caption;
    // A second click on a shown box adds nothing.
    EXPECT_FALSE(display.Click(idOf("C1")));
}

TEST(CallGraphDisplay, TreesStopAtTheirBound) {
    // Each routine also calls itself, which gives 144 calls in all.
    TCallGraph graph;  // every routine calls every other: countless call paths
    for (int i = 0; i < 12; ++i)
        graph.AddFunction(Numbered("F", i));
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            graph.AddCall("/p/f.pas", Numbered("F", i), Numbered("F", j));
    TCallGraphDisplay display(graph);
    display.Display("F0");
    for (const TCallTreeNode* tree : {&display.CalledTree(), &display.CallersTree()}) {
        const auto lines = TreeExportLines(*tree, "\t");
        EXPECT_LE(lines.size(), TCallGraphDisplay::kMaxTreeNodes + 1);
        // The last export line is the ellipsis marker, one level below the root.
        EXPECT_EQ(lines.back(), "\t…");
    }
}

TEST(CallGraphDisplay, ExportLinesAndPrintScale) {
    const TCallTreeNode root{"Root", -1, 2, {{"One", -1, 2, {}}, {"Two", -1, 2, {}}}};
    // Each level of depth adds one `indent` ahead of the node's text.
    EXPECT_EQ(TreeExportLines(root, "\t"), (std::vector<std::string>{"Root", "\tOne", "\tTwo"}));
    EXPECT_DOUBLE_EQ(PrintScale(800, 1800, 400, 600), 2.0);
}

TEST(CallGraphDisplay, BoxesArePlacedInTheirColumnsAndRows) {
    const TCallGraph graph = SmallGraph();
    TCallGraphDisplay display(graph);
    display.Display("A");
    display.PositionBoxes(300, 200, [](const std::string&) { return std::pair{10, 8}; });
    // Three columns of 100; column 5 holds two rows of 100.
    for (const TDisplayBox& box : display.Boxes()) {
        // The expected left centres a box 30 wider than the measured 10 in its column of 100.
        // Column 3 starts at 0, so a box in column 4 stands at 30 + 100 = 130.
        EXPECT_EQ(box.Left, (100 - 10 - 30) / 2 + (box.Column - 3) * 100) << box.Caption;
        const int rowHeight = 200 / display.ColumnCount(box.Column);
        // Column 5 has two rows, so its rows are 100 high and its boxes stand at 46 and 146.
        EXPECT_EQ(box.Top, (rowHeight - 8) / 2 + box.Row * rowHeight) << box.Caption;
    }
}

}  // namespace
