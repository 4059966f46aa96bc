/*
 * Turns the call graph into what the window shows. Display rebuilds lower-case caller and callee
 * indexes over the graph's entries, puts the routine's box in the middle column, lets Iterate add
 * its callers to the left and its callees to the right, and fills both trees depth-first. Later
 * clicks call Iterate on other boxes, which shifts every column by one when a box at an edge grows
 * outward. AddBox, ShiftColumns and IndexBoxes keep the boxes, the caption index, Selected and
 * Counts in step.
 */
#include "views/CallGraphDisplay.h"

#include <algorithm>
#include <utility>

#include "engine/Trace.h"
#include "engine/Utilities.h"

namespace {

// Lookup returns this for an absent key, so callers can loop over the result without a check.
const std::vector<int> kNone;

std::string CaptionKey(int column, const std::string& caption) {
    // The newline keeps the column from running into the caption: column 3 and caption "Foo" give
    // "3\nfoo", the same key as "FOO" in that column.
    return std::to_string(column) + '\n' + LowerCase(caption);
}

const std::vector<int>& Lookup(const std::unordered_map<std::string, std::vector<int>>& index,
                               const std::string& key) {
    const auto at = index.find(key);
    return at == index.end() ? kNone : at->second;
}

}  // namespace

void TCallGraphDisplay::IndexEntries() {
    // Rebuilt on each Display, as Entries() may have closed up gaps and renumbered the list since
    // the last one; the stored ints are places in that list.
    ByCaller.clear();
    ByCallee.clear();
    const auto& entries = Graph.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ByCaller[LowerCase(entries[i].Caller)].push_back(static_cast<int>(i));
        ByCallee[LowerCase(entries[i].Callee)].push_back(static_cast<int>(i));
    }
}

void TCallGraphDisplay::Clear() {
    AllBoxes.clear();
    BoxByCaption.clear();
    DisplayHistory.clear();
    Called = {};
    CalledBy = {};
    Selected.fill(-1);
    Counts.fill(0);
}

void TCallGraphDisplay::Display(const std::string& wanted) {
    NoteLastAction("Display " + wanted);
    const std::string name = Graph.Spelling(wanted);
    // Only a repeat of the newest routine is skipped, so a routine shown earlier is pushed again;
    // at kHistory names the oldest is dropped first.
    if (DisplayHistory.empty() || DisplayHistory.front() != name) {
        if (DisplayHistory.size() == kHistory) DisplayHistory.pop_back();
        DisplayHistory.push_front(name);
    }
    IndexEntries();
    Selected.fill(-1);
    Counts.fill(0);
    // The root box takes row 0 of the middle column, so that row counts as selected there.
    Selected[kMiddle] = 0;
    const auto& callers = Lookup(ByCaller, LowerCase(name));
    // The root's entry is its first call as caller; a routine that calls nothing gets -1, which
    // gives its tree root image 2.
    const int entry = callers.empty() ? -1 : callers.front();
    AllBoxes.clear();
    BoxByCaption.clear();
    const int root = AddBox(name, kMiddle, entry);
    // Column 4 is at neither edge, so neither call shifts the columns.
    Iterate(false, root);
    Iterate(true, root);

    // Each tree is rebuilt from a one-node root, which is why count starts at 1; when the limit is
    // reached the fill stops and a last "…" node with image 2 marks the cut.
    for (auto [tree, fill] : {std::pair{&Called, &TCallGraphDisplay::FillCalled},
                              std::pair{&CalledBy, &TCallGraphDisplay::FillCallers}}) {
        *tree = TCallTreeNode{name, entry, 0, {}};
        TPath path;
        std::size_t count = 1;
        (this->*fill)(*tree, path, count);
        if (count >= kMaxTreeNodes) tree->Children.push_back({"…", -1, 2, {}});
    }
}

bool TCallGraphDisplay::Back() {
    NoteLastAction("Back1Click");
    if (DisplayHistory.size() <= 1) return false;
    DisplayHistory.pop_front();
    // Display does not push the name again, as it is now the newest: [C, B, A] becomes [B, A] with
    // B shown.
    Display(DisplayHistory.front());
    return true;
}

const TDisplayBox* TCallGraphDisplay::Box(int id) const {
    const auto at = std::find_if(AllBoxes.begin(), AllBoxes.end(),
                                 [id](const TDisplayBox& box) { return box.Id == id; });
    // The pointer is into AllBoxes and is invalidated by the next AddBox or ShiftColumns.
    return at == AllBoxes.end() ? nullptr : &*at;
}

TDisplayBox* TCallGraphDisplay::FindById(int id) {
    return const_cast<TDisplayBox*>(std::as_const(*this).Box(id));
}

int TCallGraphDisplay::AddBox(const std::string& caption, int column, int entry) {
    TDisplayBox box;
    box.Id = NextId++;
    box.Caption = caption;
    box.Entry = entry;
    box.Column = column;
    // Rows are numbered per column in the order boxes are added; PositionBoxes places them by it.
    box.Row = Counts[static_cast<std::size_t>(column)]++;
    // Overwrites an earlier box of the same caption in the column, so the index names the last
    // one.
    BoxByCaption[CaptionKey(column, caption)] = box.Id;
    AllBoxes.push_back(std::move(box));
    return AllBoxes.back().Id;
}

void TCallGraphDisplay::IndexBoxes() {
    // Needed after a shift, because every key holds the column.
    BoxByCaption.clear();
    for (const TDisplayBox& box : AllBoxes)
        BoxByCaption[CaptionKey(box.Column, box.Caption)] = box.Id;
}

// The last box of that caption in the column, as the window finds it.
int TCallGraphDisplay::FindBox(int column, const std::string& caption) const {
    const auto at = BoxByCaption.find(CaptionKey(column, caption));
    // 0 means none; ids start at 1, so no box has it.
    return at == BoxByCaption.end() ? 0 : at->second;
}

void TCallGraphDisplay::ShiftColumns(int by) {
    // A shift right loses column 9 and a shift left loses column 0; the ids of the lost boxes are
    // then removed from every remaining Links list.
    const int dropped = by > 0 ? kColumns - 1 : 0;
    std::vector<int> gone;
    for (const TDisplayBox& box : AllBoxes)
        if (box.Column == dropped) gone.push_back(box.Id);
    std::erase_if(AllBoxes, [&](const TDisplayBox& box) { return box.Column == dropped; });
    for (TDisplayBox& box : AllBoxes) {
        box.Column += by;
        std::erase_if(box.Links,
                      [&](int id) { return std::count(gone.begin(), gone.end(), id) > 0; });
    }
    if (by > 0) {
        std::shift_right(Counts.begin(), Counts.end(), 1);
        std::shift_right(Selected.begin(), Selected.end(), 1);
        // Counts and Selected move with the boxes; the column freed at the other end is marked
        // empty and unselected.
        Counts[0] = 0;
        Selected[0] = -1;
    } else {
        std::shift_left(Counts.begin(), Counts.end(), 1);
        std::shift_left(Selected.begin(), Selected.end(), 1);
        Counts[kColumns - 1] = 0;
        Selected[kColumns - 1] = -1;
    }
    IndexBoxes();
}

int TCallGraphDisplay::Iterate(bool toRight, int id) {
    NoteLastAction("Iterate");
    const TDisplayBox* found = Box(id);
    if (!found) return -1;
    NoteLastAction("Iterate " + found->Caption);
    // Set before any shift, so the selection moves with its column.
    Selected[static_cast<std::size_t>(found->Column)] = found->Row;
    const std::string key = LowerCase(found->Caption);
    // A box in column 9 growing right shifts everything left by one: column 0 is lost, the box
    // moves to 8 and its callees fill 9.
    if (found->Column == (toRight ? kColumns - 1 : 0)) ShiftColumns(toRight ? -1 : 1);
    // Boxes are only appended below, so the box keeps its place in the list.
    const auto self = static_cast<std::size_t>(Box(id) - AllBoxes.data());
    const int column = AllBoxes[self].Column + (toRight ? 1 : -1);
    // Adds a link only once, however many entries name the same pair.
    const auto link = [](TDisplayBox& from, int to) {
        if (std::find(from.Links.begin(), from.Links.end(), to) == from.Links.end())
            from.Links.push_back(to);
    };
    const auto& entries = Graph.Entries();
    // To the right, the box's entries as caller give callees; to the left, its entries as callee
    // give callers.
    for (const int e : Lookup(toRight ? ByCaller : ByCallee, key)) {
        const std::string other = Graph.Spelling(toRight ? entries[e].Callee : entries[e].Caller);
        // A routine that calls itself links to its own box, not to a second box of its name.
        if (LowerCase(other) == key) {
            link(AllBoxes[self], id);
            continue;
        }
        // A routine already boxed in that column is reused, so it appears there once.
        int neighbour = FindBox(column, other);
        TDisplayBox* caller = nullptr;
        if (!neighbour) {
            // Callees outside the project's routine list get no box; callers are always added.
            if (toRight && !Graph.IsProjectRoutine(other)) continue;
            neighbour = AddBox(other, column, e);
            // Taken before any other box is added, so the pointer is still valid when linked
            // below.
            caller = &AllBoxes.back();
        }
        // Links always run from caller to callee, whichever side grows.
        if (toRight)
            link(AllBoxes[self], neighbour);
        else
            link(caller ? *caller : *FindById(neighbour), id);
    }
    return column;
}

bool TCallGraphDisplay::Click(int id) {
    NoteLastAction("wm_LeftMouseClick");
    const TDisplayBox* box = Box(id);
    // A box whose row is already selected in its column has had its neighbours added, so nothing
    // is done.
    if (!box || Selected[static_cast<std::size_t>(box->Column)] == box->Row) return false;
    Iterate(false, id);
    Iterate(true, id);
    return true;
}

void TCallGraphDisplay::FillCalled(TCallTreeNode& node, TPath& path, std::size_t& count) {
    node.Image = node.Entry < 0 ? 2 : 0;
    const std::string own = LowerCase(node.Text);
    // The path holds only the current branch, as the name is removed on return: A calls B and B
    // calls A gives A, B, then A with image 1 and no children, while A may still appear in a
    // sibling branch.
    path.insert(own);
    const auto& entries = Graph.Entries();
    for (const int e : Lookup(ByCaller, own)) {
        // count is shared by the whole tree and checked before each child.
        if (count >= kMaxTreeNodes) break;
        const std::string callee = Graph.Spelling(entries[e].Callee);
        if (path.contains(LowerCase(callee))) {
            node.Children.push_back({callee, e, 1, {}});
            ++count;
        } else if (Graph.IsProjectRoutine(callee)) {
            node.Children.push_back({callee, e, 0, {}});
            ++count;
            FillCalled(node.Children.back(), path, count);
        }
    }
    path.erase(own);
}

void TCallGraphDisplay::FillCallers(TCallTreeNode& node, TPath& path, std::size_t& count) {
    node.Image = node.Entry < 0 ? 2 : 0;
    const std::string own = LowerCase(node.Text);
    path.insert(own);
    const auto& entries = Graph.Entries();
    for (const int e : Lookup(ByCallee, own)) {
        if (count >= kMaxTreeNodes) break;
        const std::string caller = Graph.Spelling(entries[e].Caller);
        // Every caller is counted and shown; one already on the path gets entry -1 and is not
        // followed, so it keeps image 0.
        ++count;
        if (path.contains(LowerCase(caller))) {
            node.Children.push_back({caller, -1, 0, {}});
        } else {
            node.Children.push_back({caller, e, 0, {}});
            FillCallers(node.Children.back(), path, count);
        }
    }
    path.erase(own);
}

void TCallGraphDisplay::PositionBoxes(
    int width, int height, const std::function<std::pair<int, int>(const std::string&)>& textSize) {
    NoteLastAction("PositionDisplayEntries");
    // With no boxes, minmax_element would return end, which must not be dereferenced.
    if (AllBoxes.empty()) return;
    const auto [minBox, maxBox] = std::minmax_element(
        AllBoxes.begin(), AllBoxes.end(),
        [](const TDisplayBox& a, const TDisplayBox& b) { return a.Column < b.Column; });
    const int minColumn = minBox->Column;
    // Only the columns in use share the width: boxes in columns 3 to 5 on a width of 1000 give 333
    // each.
    const int columnWidth = width / (maxBox->Column - minColumn + 1);
    for (TDisplayBox& box : AllBoxes) {
        // max(1, …) keeps a column with no count from dividing by zero.
        const int rowHeight = height / std::max(1, Counts[static_cast<std::size_t>(box.Column)]);
        const auto [textWidth, textHeight] = textSize(box.Caption);
        // Example: column 4 of 3 to 5, text 100 by 20, three rows on height 600, row 1: Left =
        // (333 - 100 - 30) / 2 + 333 = 434 and Top = (200 - 20) / 2 + 200 = 290.
        box.Left = (columnWidth - textWidth - 30) / 2 + (box.Column - minColumn) * columnWidth;
        box.Top = (rowHeight - textHeight) / 2 + box.Row * rowHeight;
    }
}

std::vector<std::string> TreeExportLines(const TCallTreeNode& root, const std::string& separator) {
    std::vector<std::string> lines;
    // An explicit stack instead of recursion, as one chain may hold up to kMaxTreeNodes nodes.
    std::vector<std::pair<const TCallTreeNode*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        std::string line;
        for (int i = 0; i < depth; ++i)
            line += separator;
        lines.push_back(line + node->Text);
        // Children are pushed in reverse so the first is popped first: R with children A (child
        // A1) and B, separator tab, gives R, tab A, two tabs A1, tab B.
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back({&*it, depth + 1});
    }
    return lines;
}

double PrintScale(int pageWidth, int pageHeight, int graphWidth, int graphHeight) {
    // A zero or negative graph size would divide by zero or flip the page, so the scale stays 1.
    if (graphWidth <= 0 || graphHeight <= 0) return 1.0;
    // The smaller ratio fits both sides and keeps the shape: page 800 by 1000 and graph 1600 by
    // 1000 give 0.5.
    return std::min(static_cast<double>(pageWidth) / graphWidth,
                    static_cast<double>(pageHeight) / graphHeight);
}
