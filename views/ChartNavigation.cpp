/*
 * Tracks which chart of a board is shown (by index) and which block is picked. CheckCoordinate is
 * the common path for clicks and Alt+arrow moves. It picks the block under a point, then either
 * follows a link box to the chart it names or selects the block's line in the source viewer.
 * ShowChart and FollowLink both clear the pick.
 */
#include "views/ChartNavigation.h"

#include <algorithm>

#include "engine/Utilities.h"
#include "views/ChartBoard.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/NassiBlock.h"

namespace {
// Link texts start with one of these prefixes; the target name follows the ": " inside them.
const std::string kSeeLine = "** see: Line ";
const std::string kOwnedBy = "** owned by: ";
}  // namespace

std::vector<TChartListItem> SortedChartList(const TChartBoard& board) {
    std::vector<TChartListItem> items;
    for (std::size_t i = 0; i < board.ChartCount(); ++i)
        items.push_back({board.ChartName(i), static_cast<int>(i)});
    // stable_sort keeps the board order among names that are equal apart from case. Example: two
    // overloads named "Foo" keep their ascending indices.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return LowerCase(a.Name) < LowerCase(b.Name);
    });
    return items;
}

bool IsChartLink(const std::string& text) {
    return text.starts_with(kSeeLine) || text.starts_with(kOwnedBy);
}

void TChartNavigation::ShowChart(int index) {
    // Example: with 5 charts, ShowChart(7) and ShowChart(-3) both leave no chart shown.
    Shown = index >= 0 && static_cast<std::size_t>(index) < Board.ChartCount() ? index : -1;
    Picked = nullptr;
}

TCompoundBlock* TChartNavigation::Current() const {
    return Shown < 0 ? nullptr : &Board.Chart(static_cast<std::size_t>(Shown));
}

bool TChartNavigation::CheckCoordinate(int x, int y) {
    TCompoundBlock* chart = Current();
    if (!chart) return false;
    // A probe into empty space sets Picked to null, which clears any earlier selection.
    Picked = BlockAt(*chart, x, y);
    if (!Picked) return false;
    if (IsChartLink(Picked->Text())) {
        FollowLink(Picked->Text());
    } else if (Source.Visible()) {
        Source.SelectLine(Picked->LineNumber());
    }
    return true;
}

// The name stands two characters after the first ":" ("Line n" or the owner's name).
void TChartNavigation::FollowLink(const std::string& text) {
    const std::string name = text.substr(text.find(':') + 2, 999);
    const int index = Board.IndexOfName(name);
    // An unknown name keeps the current chart but still drops the selection.
    if (index >= 0) Shown = index;
    Picked = nullptr;
}

std::pair<int, int> TChartNavigation::ProbePoint(TChartArrow arrow) const {
    const TCompoundBlock* chart = Current();
    // Without a selection, the probe starts 5 units inside the edge opposite the arrow. Example:
    // on a 200 × 100 chart, Left probes (195, 50) and Down probes (100, 5).
    if (!Picked) {
        const int width = chart ? chart->Width() : 0;
        const int height = chart ? chart->Height() : 0;
        switch (arrow) {
            case TChartArrow::Left:
                return {width - 5, height / 2};
            case TChartArrow::Up:
                return {width / 2, height - 5};
            case TChartArrow::Right:
                return {5, height / 2};
            case TChartArrow::Down:
                return {width / 2, 5};
        }
    }
    const int left = Picked->AbsLeft();
    const int top = Picked->AbsTop();
    switch (arrow) {
        case TChartArrow::Left:
            return {left - 5, top + Picked->Height() / 2};
        case TChartArrow::Up:
            return {left + Picked->Width() / 2, top - 5};
        case TChartArrow::Right:
            return {left + Picked->Width() + 5, top + Picked->Height() / 2};
        case TChartArrow::Down:
            // Down leaves the switch and uses the final return, 5 units below the block.
            break;
    }
    return {left + Picked->Width() / 2, top + Picked->Height() + 5};
}

bool TChartNavigation::Move(TChartArrow arrow) {
    if (!Current()) return false;
    const auto [x, y] = ProbePoint(arrow);
    // Move reports only that a chart exists; whether a block was hit is ignored.
    CheckCoordinate(x, y);
    return true;
}
