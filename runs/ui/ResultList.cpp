/*
 * Builds the result windows' tables and cells: MakeResultList sets selection, editing, header
 * sorting and row height, then hands the table to TColumnFit. TextItem and NumberItem make cells
 * that sort as text or as numbers.
 */
#include "ResultList.h"

#include <QHeaderView>
#include <QTableWidget>

#include "ColumnFit.h"

QTableWidget* MakeResultList(QWidget* parent, const char* objectName) {
    auto* list = new QTableWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    // Row height follows the list's font: text height plus 6, so a 14-pixel font gives 20-pixel
    // rows.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setSortingEnabled(true);
    list->horizontalHeader()->setSortIndicatorShown(true);
    TColumnFit::Of(list);
    return list;
}

namespace {

class TLocaleTextItem : public QTableWidgetItem {
  public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override {
        return QString::localeAwareCompare(text(), other.text()) < 0;
    }
};

}  // namespace

QTableWidgetItem* TextItem(const QString& text) {
    return new TLocaleTextItem(text);
}

QTableWidgetItem* NumberItem(qint64 value) {
    auto* item = new QTableWidgetItem;
    // The number itself is stored rather than its text, so Qt sorts 9 before 10.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
