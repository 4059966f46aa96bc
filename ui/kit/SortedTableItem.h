#pragma once
// A list cell that sorts by a key of its own, kept under SortRole, instead of
// by its text (dates by time, numbers by value).

#include <QTableWidgetItem>
#include <QVariant>

class TSortedTableItem : public QTableWidgetItem {
  public:
    static constexpr int SortRole = Qt::UserRole + 1;

    TSortedTableItem(const QString& text, const QVariant& sortKey) : QTableWidgetItem(text) {
        setData(SortRole, sortKey);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return QVariant::compare(data(SortRole), other.data(SortRole)) < 0;
    }
};
