/*
 * Holds the bug rows the window shows. Refresh reads every bug with its row id, keeps those the
 * current TRowFilter accepts and, when a sort field is set, orders them stably by project and then
 * by that field. The filter is either the project default "ProjectID=<id>" or a saved text, which
 * the default does not replace until DropSavedFilter. Insert, Update and Remove write straight to
 * the table; only Refresh renews the rows.
 */
#include "database/BugList.h"

#include <QString>

#include <algorithm>
#include <array>

#include "database/WK_Data.h"

namespace {
std::string DefaultFilter(std::int32_t projectID) {
    return "ProjectID=" + std::to_string(projectID);
}
}  // namespace

// Starts with the default filter for project -1 until a project is set.
TBugList::TBugList(TWK_Data& data) : data_(data), filter_(DefaultFilter(-1), BugsTableDef()) {}

void TBugList::UseDefaultFilter(std::int32_t projectID) {
    // While a saved filter is in use, a project change leaves that filter in place.
    if (!savedFilter_) filter_ = TRowFilter(DefaultFilter(projectID), BugsTableDef());
}

void TBugList::UseSavedFilter(const std::string& text) {
    // The text is parsed first. If it throws, both the old filter and savedFilter_ stay unchanged.
    filter_ = TRowFilter(text, BugsTableDef());
    savedFilter_ = true;
}

void TBugList::DropSavedFilter(std::int32_t projectID) {
    savedFilter_ = false;
    UseDefaultFilter(projectID);
}

bool TBugList::SortByTitle(const std::string& field) {
    static const std::array<const char*, 3> sortable{"Status", "Priority", "Severity"};
    // Any field outside these three answers false and keeps the current order.
    if (std::find(sortable.begin(), sortable.end(), field) == sortable.end()) return false;
    orderField_ = field;
    return true;
}

std::string TBugList::OrderText() const {
    // For example, sorting by Severity yields "ProjectID;Severity".
    return orderField_.empty() ? std::string() : "ProjectID;" + orderField_;
}

void TBugList::Refresh() {
    std::vector<TKeyedRecord> all = SelectKeyedRecords(data_.db(), BugsTableDef(), "");
    rows_.clear();
    for (auto& row : all)
        if (filter_.Accepts(row.Row)) rows_.push_back(std::move(row));
    if (orderField_.empty()) return;
    // The stable sort keeps rows that compare equal in the order they were read.
    std::stable_sort(rows_.begin(), rows_.end(), [this](const auto& a, const auto& b) {
        const int byProject =
            CompareFieldValues(a.Row.value("ProjectID"), b.Row.value("ProjectID"));
        if (byProject != 0) return byProject < 0;
        return CompareFieldValues(a.Row.value(orderField_), b.Row.value(orderField_)) < 0;
    });
}

std::optional<std::size_t> TBugList::IndexOf(std::int64_t rowId) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].RowId == rowId) return i;
    return std::nullopt;
}

std::int64_t TBugList::Insert(const TRecord& row) {
    return InsertRecord(data_.db(), BugsTableDef(), row);
}

void TBugList::Update(std::int64_t rowId, const TRecord& row) {
    UpdateRecordAt(data_.db(), BugsTableDef(), rowId, row);
}

void TBugList::Remove(std::int64_t rowId) {
    // The row id is bound as a parameter rather than written into the condition text.
    DeleteRecords(data_.db(), BugsTableDef(), "rowid = ?1", {rowId});
}
