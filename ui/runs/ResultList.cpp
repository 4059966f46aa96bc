/*
 * Builds and sorts the tables of the result windows. MakeResultList makes a read-only table with
 * single whole-row selection and header sorting. SortOnClickFirstDescending replaces Qt's own
 * header sorting with a click handler, which keeps the column and order in two dynamic properties
 * of the list. Resort applies the header's arrow again after a refill. TextItem and NumberItem
 * make cells that compare as locale-aware text or as numbers.
 */
#include "ui/runs/ResultList.h"

#include <QHeaderView>
#include <QTableWidget>

#include "ui/kit/ColumnFit.h"

QTableWidget* MakeResultList(QWidget* parent, const char* objectName) {
    auto* list = new QTableWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    // Each row is the font's line height plus 6 pixels.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setSortingEnabled(true);
    list->horizontalHeader()->setSortIndicatorShown(true);
    TColumnFit::Of(list);
    return list;
}

namespace {
// The column and order the user sorted by last: the header's own arrow has
// already moved when the click arrives.
const char* const kSortedColumn = "wkSortedColumn";
const char* const kSortOrder = "wkSortOrder";
}  // namespace

void SortOnClickFirstDescending(QTableWidget* list) {
    // Built-in sorting is turned off so that filling rows does not reorder them, and only the
    // lambda below reacts to header clicks.
    list->setSortingEnabled(false);
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    QObject::connect(header, &QHeaderView::sectionClicked, list, [list, header](int column) {
        const QVariant sorted = list->property(kSortedColumn);
        // Example: the first click on column 2 gives descending; a second click on column 2, with
        // descending stored, gives ascending; a third gives descending again; a click on any other
        // column starts at descending.
        const Qt::SortOrder order =
            sorted.isValid() && sorted.toInt() == column &&
                    list->property(kSortOrder).toInt() == Qt::DescendingOrder
                ? Qt::AscendingOrder
                : Qt::DescendingOrder;
        list->setProperty(kSortedColumn, column);
        list->setProperty(kSortOrder, order);
        header->setSortIndicator(column, order);
        list->sortItems(column, order);
    });
}

void Resort(QTableWidget* list) {
    const QHeaderView* header = list->horizontalHeader();
    const int column = header->sortIndicatorSection();
    // With no arrow shown, the section is -1, so the range check skips sorting.
    if (column >= 0 && column < list->columnCount())
        list->sortItems(column, header->sortIndicatorOrder());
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
    // Storing the qint64 as display data makes the default comparison numeric, so 9 sorts before
    // 10.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
