#include "ui/kit/ColumnFit.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

namespace {

// The caption's width plus the header's margins and its sort arrow.
int captionWidth(const QHeaderView* header, int section) {
    return header->sectionSizeHint(section);
}

// The width a column's cells ask for: the view's own measure over its rows
// (public in the base class, which every view overrides).
int contentWidth(const QAbstractItemView* list, int column) {
    return list->sizeHintForColumn(column);
}

}  // namespace

TColumnFit::TColumnFit(QAbstractItemView* list) : QObject(list), list_(list) {
    list_->setTextElideMode(Qt::ElideMiddle);
    if (auto* table = qobject_cast<QTableView*>(list_)) {
        table->setWordWrap(false);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    }
    header()->setStretchLastSection(true);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // A column dragged wider or narrower with the mouse is the user's; a
    // resize of the window only moves the last column's edge.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting_ && QGuiApplication::mouseButtons() != Qt::NoButton) userLayout_ = true;
    });
    connect(list_->model(), &QAbstractItemModel::modelReset, this, &TColumnFit::fitLater);
    connect(list_->model(), &QAbstractItemModel::layoutChanged, this, &TColumnFit::fitLater);
    connect(list_->model(), &QAbstractItemModel::rowsInserted, this, &TColumnFit::fitLater);
    connect(list_->model(), &QAbstractItemModel::dataChanged, this, &TColumnFit::fitLater);
    connect(list_->model(), &QAbstractItemModel::headerDataChanged, this, &TColumnFit::fitLater);
}

TColumnFit* TColumnFit::Of(QAbstractItemView* list) {
    if (auto* fit = list->findChild<TColumnFit*>(QString(), Qt::FindDirectChildrenOnly)) return fit;
    return new TColumnFit(list);
}

QHeaderView* TColumnFit::header() const {
    if (auto* table = qobject_cast<QTableView*>(list_)) return table->horizontalHeader();
    return static_cast<QTreeView*>(list_)->header();
}

void TColumnFit::fitLater() {
    // Rows often come one by one: the columns are sized once they are all in.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Fit();
    });
}

void TColumnFit::Fit() {
    if (userLayout_ || !list_->isVisible()) return;
    QHeaderView* head = header();
    std::vector<int> columns;  // in the order shown
    for (int visual = 0; visual < head->count(); ++visual) {
        const int logical = head->logicalIndex(visual);
        if (!head->isSectionHidden(logical)) columns.push_back(logical);
    }
    if (columns.empty()) return;
    fitting_ = true;
    std::vector<int> widths;
    int total = 0;
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
        widths.push_back(std::max(captionWidth(head, columns[i]), contentWidth(list_, columns[i])));
        total += widths.back();
    }
    // The last column needs at least its caption; the rest of the list is its.
    const int last = captionWidth(head, columns.back());
    int excess = total + last - list_->viewport()->width();
    // A narrowed column keeps its caption and half the list (a path keeps
    // enough of its start and its file name); beyond that the list scrolls
    // sideways.
    std::vector<int> floors;
    for (std::size_t i = 0; i < widths.size(); ++i)
        floors.push_back(std::min(
            widths[i], std::max(captionWidth(head, columns[i]), list_->viewport()->width() / 2)));
    while (excess > 0) {
        // The widest column that may still give width gives it.
        int widest = -1;
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (widths[i] > floors[i] &&
                (widest < 0 || widths[i] > widths[static_cast<std::size_t>(widest)]))
                widest = static_cast<int>(i);
        if (widest < 0) break;
        const auto at = static_cast<std::size_t>(widest);
        const int give = std::min(excess, widths[at] - floors[at]);
        widths[at] -= give;
        excess -= give;
    }
    for (std::size_t i = 0; i < widths.size(); ++i)
        head->resizeSection(columns[i], widths[i]);
    // The stretched last column never gets narrower than the size it was
    // given: its caption, not the header's default.
    head->resizeSection(columns.back(), last);
    fitting_ = false;
}

bool TColumnFit::showFullText(QEvent* event) const {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = list_->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = list_->visualRect(index);
    // The cell's margins: the style's focus frame on both sides.
    const int margins = 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    if (text.isEmpty() || list_->fontMetrics().horizontalAdvance(text) + margins <= cell.width())
        return false;
    QToolTip::showText(help->globalPos(), text, list_->viewport(), cell);
    return true;
}

bool TColumnFit::eventFilter(QObject* watched, QEvent* event) {
    // Shown, or resized with its window: the columns follow the list's width.
    if ((watched == list_ && event->type() == QEvent::Show) ||
        (watched == list_->viewport() && event->type() == QEvent::Resize))
        fitLater();
    if (watched == list_->viewport() && event->type() == QEvent::ToolTip)
        return showFullText(event);
    return false;
}
