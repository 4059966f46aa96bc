/*
 * Keeps the dialog's two field lists in step: the constructor splits a stored order into Selected_
 * and Available_, the row moves shift fields between them, and Order() packs the selection back
 * into the 31-entry array. Available_ stays sorted in field order and always holds fco_NewLine,
 * which MakeAvailable relies on.
 */
#include "shell/core/FunctionCommentFields.h"

#include <algorithm>
#include <utility>

TFunctionCommentFields::TFunctionCommentFields(const TFunctionCommentOrder& order) {
    // fco_Nothing entries are skipped wherever they stand, not only at the end.
    for (const TFunctionCommentOptions field : order)
        if (field != fco_Nothing) Selected_.push_back(field);
    // Walks every value below fco_Nothing, so Available_ starts sorted.
    for (int field = fco_Function_Name; field < fco_Nothing; ++field) {
        const auto value = static_cast<TFunctionCommentOptions>(field);
        if (value == fco_NewLine || std::ranges::find(Selected_, value) == Selected_.end())
            Available_.push_back(value);
    }
}

void TFunctionCommentFields::Select(int row) {
    // A row outside the list, such as -1 when no row is current, does nothing.
    if (row < 0 || row >= static_cast<int>(Available_.size())) return;
    const TFunctionCommentOptions field = Available_[row];
    Selected_.push_back(field);
    if (field != fco_NewLine) Available_.erase(Available_.begin() + row);
}

void TFunctionCommentFields::Deselect(int row) {
    if (row < 0 || row >= static_cast<int>(Selected_.size())) return;
    const TFunctionCommentOptions field = Selected_[row];
    Selected_.erase(Selected_.begin() + row);
    MakeAvailable(field);
}

void TFunctionCommentFields::SelectAll() {
    for (const TFunctionCommentOptions field : Available_)
        if (field != fco_NewLine) Selected_.push_back(field);
    Available_ = {fco_NewLine};
}

void TFunctionCommentFields::DeselectAll() {
    // Selected_ is emptied first; repeated Empty Lines drop out because MakeAvailable finds one
    // already there.
    for (const TFunctionCommentOptions field : std::exchange(Selected_, {}))
        MakeAvailable(field);
}

int TFunctionCommentFields::MoveUp(int row) {
    // Row 0 or a row outside the list gives `row` back unchanged, so the dialog's current row
    // stays put.
    if (row < 1 || row >= static_cast<int>(Selected_.size())) return row;
    std::swap(Selected_[row], Selected_[row - 1]);
    return row - 1;
}

int TFunctionCommentFields::MoveDown(int row) {
    if (row < 0 || row + 1 >= static_cast<int>(Selected_.size())) return row;
    std::swap(Selected_[row], Selected_[row + 1]);
    return row + 1;
}

TFunctionCommentOrder TFunctionCommentFields::Order() const {
    TFunctionCommentOrder order;
    order.fill(fco_Nothing);
    // Repeated Empty Lines can push the selection past 31 entries, and the extra ones are cut;
    // with 3 selected, entries 3-30 stay fco_Nothing.
    const std::size_t count = std::min(Selected_.size(), order.size());
    std::copy_n(Selected_.begin(), count, order.begin());
    return order;
}

// Keeps the available list in field order; "Empty Line" is there already.
void TFunctionCommentFields::MakeAvailable(TFunctionCommentOptions field) {
    if (std::ranges::find(Available_, field) != Available_.end()) return;
    // upper_bound needs Available_ sorted, which every other change keeps.
    Available_.insert(std::ranges::upper_bound(Available_, field), field);
}
