#include "ResultList.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* MakeResultList(QWidget* parent, const char* objectName) {
    auto* list = new QTableWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setSortingEnabled(true);
    list->horizontalHeader()->setSortIndicatorShown(true);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}
