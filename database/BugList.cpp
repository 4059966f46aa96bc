#include "BugList.h"

#include <QString>

#include <algorithm>
#include <array>

#include "WK_Data.h"

namespace {
std::string DefaultFilter(std::int32_t projectID) {
    return "ProjectID=" + std::to_string(projectID);
}

// Orders two values of one column: nulls first, numbers as numbers, texts
// without letter case.
int CompareValues(const TFieldValue& a, const TFieldValue& b) {
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    if (const auto* x = std::get_if<std::int64_t>(&a)) {
        const auto y = std::get<std::int64_t>(b);
        return *x < y ? -1 : (*x > y ? 1 : 0);
    }
    if (const auto* x = std::get_if<std::string>(&a))
        return QString::fromStdString(*x).compare(QString::fromStdString(std::get<std::string>(b)),
                                                  Qt::CaseInsensitive);
    return 0;
}
}  // namespace

TBugList::TBugList(TWK_Data& data) : data_(data), filter_(DefaultFilter(-1), BugsTableDef()) {}

void TBugList::UseDefaultFilter(std::int32_t projectID) {
    if (!savedFilter_) filter_ = TRowFilter(DefaultFilter(projectID), BugsTableDef());
}

void TBugList::UseSavedFilter(const std::string& text) {
    filter_ = TRowFilter(text, BugsTableDef());
    savedFilter_ = true;
}

void TBugList::DropSavedFilter(std::int32_t projectID) {
    savedFilter_ = false;
    UseDefaultFilter(projectID);
}

bool TBugList::SortByTitle(const std::string& field) {
    static const std::array<const char*, 3> sortable{"Status", "Priority", "Severity"};
    if (std::find(sortable.begin(), sortable.end(), field) == sortable.end()) return false;
    orderField_ = field;
    return true;
}

std::string TBugList::OrderText() const {
    return orderField_.empty() ? std::string() : "ProjectID;" + orderField_;
}

void TBugList::Refresh() {
    std::vector<TKeyedRecord> all = SelectKeyedRecords(data_.db(), BugsTableDef(), "");
    rows_.clear();
    for (auto& row : all)
        if (filter_.Accepts(row.Row)) rows_.push_back(std::move(row));
    if (orderField_.empty()) return;
    std::stable_sort(rows_.begin(), rows_.end(), [this](const auto& a, const auto& b) {
        const int byProject = CompareValues(a.Row.value("ProjectID"), b.Row.value("ProjectID"));
        if (byProject != 0) return byProject < 0;
        return CompareValues(a.Row.value(orderField_), b.Row.value(orderField_)) < 0;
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
    DeleteRecords(data_.db(), BugsTableDef(), "rowid = ?1", {rowId});
}
