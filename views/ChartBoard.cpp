#include "ChartBoard.h"

#include <algorithm>

#include "CompoundBlock.h"
#include "Utilities.h"

TChartBoard::TChartBoard(IChartCanvas& canvas, int clientWidth)
    : Surface(&canvas), ClientWidthValue(clientWidth) {}

TChartBoard::~TChartBoard() = default;

TCompoundBlock& TChartBoard::AddChart(const std::string& name) {
    TCompoundBlock& root = Create<TCompoundBlock>(nullptr);
    root.SetOwnerName(name);
    AppendChart(root, name);
    return root;
}

void TChartBoard::AppendChart(TCompoundBlock& root, const std::string& name) {
    Roots.push_back(&root);
    Names.push_back(name);
}

void TChartBoard::ClearCharts() {
    Roots.clear();
    Names.clear();
}

int TChartBoard::IndexOfName(const std::string& name) const {
    const std::string wanted = LowerCase(name);
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (LowerCase(Names[i]) == wanted) return static_cast<int>(i);
    return -1;
}

int TChartBoard::IndexOfChart(const TCompoundBlock* root) const {
    const auto found = std::find(Roots.begin(), Roots.end(), root);
    return found == Roots.end() ? -1 : static_cast<int>(found - Roots.begin());
}
