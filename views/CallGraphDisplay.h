#pragma once
// What the call-graph window shows, without widgets: the routine boxes in ten
// columns (the routine in column 4, callers to the left, callees to the
// right, grown by clicks), the two trees (routines called, recursively, and
// routines calling, recursively), the history of the last 20 routines, the
// boxes' places on a page of a given size, and the trees' export lines.
//
// Boxes refer to each other by id; a box dropped when the columns shift leaves
// every Links list. Routines show in their first spelling (TCallGraph::Spelling);
// a routine that calls itself links to its own box. Each tree stops after kMaxTreeNodes nodes with
// a last node "…", so a routine with very many call paths never hangs the window. The data must
// stay unchanged while a display refers to it (the window is emptied whenever the call graph is).

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "views/CallGraph.h"

struct TDisplayBox {
    int Id = 0;
    std::string Caption;
    int Entry = -1;  // index of the call entry the box was made from, -1 for none
    int Column = 0;
    int Row = 0;
    std::vector<int> Links;  // ids of the boxes this one calls
    // Place on the page (PositionBoxes).
    int Left = 0;
    int Top = 0;
};

struct TCallTreeNode {
    std::string Text;
    int Entry = -1;  // index of its call entry, -1 for none
    int Image = 0;   // 0 routine with a call record, 1 repeated routine, 2 no call record
    std::vector<TCallTreeNode> Children;
};

class TCallGraphDisplay {
  public:
    static constexpr int kColumns = 10;
    static constexpr int kMiddle = 4;
    static constexpr std::size_t kHistory = 20;
    static constexpr std::size_t kMaxTreeNodes = 20000;

    explicit TCallGraphDisplay(const TCallGraph& graph) : Graph(graph) {}

    // Shows the routine `wanted` (in any spelling): history, boxes and both trees anew.
    void Display(const std::string& wanted);
    // Adds the callers (toRight false) or callees of box `id` in the
    // neighbouring column, shifting the columns when the edge is reached;
    // returns that column.
    int Iterate(bool toRight, int id);
    // A left click on box `id`: shows its neighbours unless they show already.
    // True when boxes were added.
    bool Click(int id);
    // Drops the history's newest routine and displays the one before it.
    bool Back();
    // Empties boxes, trees and history.
    void Clear();

    const std::vector<TDisplayBox>& Boxes() const { return AllBoxes; }
    const TDisplayBox* Box(int id) const;
    const std::deque<std::string>& History() const { return DisplayHistory; }
    const TCallTreeNode& CalledTree() const { return Called; }
    const TCallTreeNode& CallersTree() const { return CalledBy; }
    int SelectedRow(int column) const { return Selected[static_cast<std::size_t>(column)]; }
    int ColumnCount(int column) const { return Counts[static_cast<std::size_t>(column)]; }

    // Places every box on a page of width x height, given the text size of a caption.
    void PositionBoxes(int width, int height,
                       const std::function<std::pair<int, int>(const std::string&)>& textSize);

  private:
    TDisplayBox* FindById(int id);
    int AddBox(const std::string& caption, int column, int entry);
    int FindBox(int column, const std::string& caption) const;
    void ShiftColumns(int by);
    // The lower-case names from the tree's root down to the node being filled.
    // A name is followed only when it is not on the path yet, so each is there
    // once; a set, as a deep path would be searched once per child.
    using TPath = std::unordered_set<std::string>;
    void FillCalled(TCallTreeNode& node, TPath& path, std::size_t& count);
    void FillCallers(TCallTreeNode& node, TPath& path, std::size_t& count);
    void IndexEntries();

    const TCallGraph& Graph;
    void IndexBoxes();

    std::vector<TDisplayBox> AllBoxes;
    // Column and lower-case caption -> id of the last box with them.
    std::unordered_map<std::string, int> BoxByCaption;
    int NextId = 1;
    std::array<int, kColumns> Selected{};
    std::array<int, kColumns> Counts{};
    std::deque<std::string> DisplayHistory;
    TCallTreeNode Called;
    TCallTreeNode CalledBy;
    // Lower-case caller (callee) -> indexes of its entries, in list order.
    std::unordered_map<std::string, std::vector<int>> ByCaller;
    std::unordered_map<std::string, std::vector<int>> ByCallee;
};

// One line per node in tree order: `separator` repeated the node's depth
// times, then its text.
std::vector<std::string> TreeExportLines(const TCallTreeNode& root, const std::string& separator);

// The factor that fits a graph of graphWidth x graphHeight onto a page.
double PrintScale(int pageWidth, int pageHeight, int graphWidth, int graphHeight);
