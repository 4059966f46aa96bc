#pragma once
// A read-only, sortable list of table rows for a QTableView: one view column
// per table column named at construction, titled from the data texts. Numbers
// sort as numbers, texts without letter case; a sort stays in force when the
// rows are replaced. Subclasses fetch the rows.

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "database/DataTexts.h"
#include "database/Record.h"

class TRecordTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    TRecordTableModel(std::vector<std::string> columns, const TDataTexts& texts,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Titles the columns from `texts` (the windows' language changed).
    void setTitles(const TDataTexts& texts);

    // The row shown at view row `row`.
    const TRecord& record(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // The table column shown at view column `column`.
    const std::string& columnName(int column) const {
        return columns_.at(static_cast<std::size_t>(column));
    }

  protected:
    void setRows(std::vector<TRecord> rows);

  private:
    void applySort();

    std::vector<std::string> columns_;
    std::vector<QString> titles_;
    std::vector<TRecord> rows_;
    int sortColumn_ = -1;  // -1: the order the rows came in
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
