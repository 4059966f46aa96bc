/*
 * Holds rows and their column names for a view, which reads them through data() and headerData().
 * sort() and setRows() both go through applySort(), which reorders rows_ itself, so record(row)
 * always answers the row shown at that view position. Titles are computed once per language
 * through setTitles().
 */
#include "database/RecordTableModel.h"

#include <algorithm>

namespace {

QVariant ToVariant(const TFieldValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return QVariant::fromValue<qlonglong>(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
    // A null value becomes an invalid QVariant, which the view shows as an empty cell.
    return {};
}

}  // namespace

TRecordTableModel::TRecordTableModel(std::vector<std::string> columns, const TDataTexts& texts,
                                     QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
    setTitles(texts);
}

void TRecordTableModel::setTitles(const TDataTexts& texts) {
    titles_.clear();
    for (const auto& column : columns_)
        titles_.push_back(QString::fromStdString(texts.label(column)));
    // This is guarded because with no columns the last section would be -1.
    if (!columns_.empty()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TRecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TRecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TRecordTableModel::data(const QModelIndex& index, int role) const {
    // Only the display role is served; every other role gets an invalid value.
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return ToVariant(record(index.row()).value(columnName(index.column())));
}

QVariant TRecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    return titles_[static_cast<std::size_t>(section)];
}

void TRecordTableModel::sort(int column, Qt::SortOrder order) {
    // A column outside the range is ignored before any layout signal is sent.
    if (column < 0 || column >= columnCount()) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortColumn_ = column;
    sortOrder_ = order;
    applySort();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TRecordTableModel::setRows(std::vector<TRecord> rows) {
    // The reset around the replacement makes views drop the old rows; the stored sort is applied
    // again before the end.
    beginResetModel();
    rows_ = std::move(rows);
    applySort();
    endResetModel();
}

void TRecordTableModel::applySort() {
    if (sortColumn_ < 0) return;
    const std::string& column = columnName(sortColumn_);
    // stable_sort keeps ties in the order they came in. Descending tests order > 0 instead of
    // reversing the result, so ties keep that order there too.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const TRecord& a, const TRecord& b) {
        const int order = CompareFieldValues(a.value(column), b.value(column));
        return sortOrder_ == Qt::AscendingOrder ? order < 0 : order > 0;
    });
}
