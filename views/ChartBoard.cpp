/*
 * Keeps the board's chart roots and names as parallel lists, plus a map from each lower-case name
 * to its first chart, and destroys the arena-placed blocks by hand. AddChart makes a root through
 * Create and registers it with AppendChart; RenameCharts and ClearCharts rebuild or empty the map
 * along with the lists.
 */
#include "views/ChartBoard.h"

#include <algorithm>

#include "engine/Utilities.h"
#include "views/CompoundBlock.h"
#include "views/NassiBlock.h"

TChartBoard::TChartBoard(IChartCanvas& canvas, int clientWidth)
    : Surface(&canvas), ClientWidthValue(clientWidth) {}

TChartBoard::~TChartBoard() {
    // The monotonic arena frees memory but runs no destructors, so each block is destroyed here,
    // last made first; a null slot is one whose constructor in Create threw.
    for (auto block = Blocks.rbegin(); block != Blocks.rend(); ++block)
        if (*block) (*block)->~TNassiBlock();
}

TCompoundBlock& TChartBoard::AddChart(const std::string& name) {
    TCompoundBlock& root = Create<TCompoundBlock>(nullptr);
    root.SetOwnerName(name);
    AppendChart(root, name);
    return root;
}

void TChartBoard::AppendChart(TCompoundBlock& root, const std::string& name) {
    Roots.push_back(&root);
    Names.push_back(name);
    // emplace keeps an existing key, so a repeated name keeps its first chart: names "A" then "a"
    // give IndexOfName("a") = 0.
    FirstOfName.emplace(LowerCase(name), static_cast<int>(Names.size()) - 1);
}

void TChartBoard::RenameCharts(std::vector<std::string> names) {
    // A list of the wrong length is ignored and the old names stay.
    if (names.size() != Roots.size()) return;
    Names = std::move(names);
    FirstOfName.clear();
    for (std::size_t i = 0; i < Names.size(); ++i)
        FirstOfName.emplace(LowerCase(Names[i]), static_cast<int>(i));
}

void TChartBoard::ClearCharts() {
    Roots.clear();
    Names.clear();
    FirstOfName.clear();
}

int TChartBoard::IndexOfName(const std::string& name) const {
    const auto found = FirstOfName.find(LowerCase(name));
    return found == FirstOfName.end() ? -1 : found->second;
}

bool TChartBoard::NameTaken(const std::string& name) const {
    const std::string lower = LowerCase(name);
    return FirstOfName.contains(lower) || (Elsewhere && Elsewhere->contains(lower));
}

int TChartBoard::IndexOfChart(const TCompoundBlock* root) const {
    const auto found = std::find(Roots.begin(), Roots.end(), root);
    return found == Roots.end() ? -1 : static_cast<int>(found - Roots.begin());
}
