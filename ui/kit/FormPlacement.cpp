#include "ui/kit/FormPlacement.h"

#include <algorithm>
#include <cstdint>

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

#include "platform/QSettingsStore.h"

namespace {

// A coordinate or size outside these bounds is no placement anybody made: it
// is ignored, and the window keeps what it has.
constexpr std::int64_t kFarthest = 100000;

int valueOr(const ISettingsStore& settings, const char* name, int current, std::int64_t least) {
    const auto stored = settings.ReadInteger(name);
    return stored && *stored >= least && *stored <= kFarthest ? static_cast<int>(*stored) : current;
}

// The horizontal header of a list, or nullptr.
const QHeaderView* columnsOf(const QAbstractItemView* list) {
    if (const auto* table = qobject_cast<const QTableView*>(list)) return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(list)) return tree->header();
    return nullptr;
}

// How much wider `list` must be to show every column: the last one (which
// takes the rest) with at least its caption.
int missingWidth(const QAbstractItemView* list) {
    const QHeaderView* header = columnsOf(list);
    if (!header || header->isHidden() || header->count() == 0) return 0;
    int needed = 0;
    int lastVisual = -1;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual))) lastVisual = visual;
    for (int visual = 0; visual <= lastVisual; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        needed +=
            visual == lastVisual ? header->sectionSizeHint(logical) : header->sectionSize(logical);
    }
    return std::max(0, needed - list->viewport()->width());
}

// The frame `frame` moved (and if need be shrunk) into `area`.
QRect inside(QRect frame, const QRect& area) {
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

// The frame's margins around the client area of `window`.
QSize frameMargins(const QWidget* window) {
    return window->frameGeometry().size() - window->size();
}

}  // namespace

QSize MinimumUsefulSize(QWidget* window) {
    if (window->layout()) window->layout()->activate();
    QSize size = window->minimumSizeHint().expandedTo(window->minimumSize());
    int missing = 0;
    for (const QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
        if (list->isVisibleTo(window)) missing = std::max(missing, missingWidth(list));
    for (const QToolBar* bar : window->findChildren<QToolBar*>())
        if (bar->isVisibleTo(window))
            missing = std::max(missing, bar->sizeHint().width() - bar->width());
    return missing > 0 ? size.expandedTo(QSize(window->width() + missing, 0)) : size;
}

void PlaceOnScreen(QWidget* window, const QRect& frame) {
    const QSize margins = frameMargins(window);
    QRect wanted = frame;
    wanted.setSize(frame.size().expandedTo(MinimumUsefulSize(window) + margins));
    const QRect placed = inside(wanted, window->screen()->availableGeometry());
    window->move(placed.topLeft());
    window->resize(placed.size() - margins);
}

TFrmSize::TFrmSize(QWidget* owner) : QObject(owner), owner_(owner) {
    owner_->installEventFilter(this);
    RestorePlacement();
}

QRect TFrmSize::ReadPlacement(const ISettingsStore& settings, const QRect& current) {
    return {valueOr(settings, "x", current.x(), -kFarthest),
            valueOr(settings, "y", current.y(), -kFarthest),
            valueOr(settings, "w", current.width(), 1),
            valueOr(settings, "h", current.height(), 1)};
}

void TFrmSize::WritePlacement(ISettingsStore& settings, const QRect& normal) {
    settings.WriteInteger("x", normal.x());
    settings.WriteInteger("y", normal.y());
    settings.WriteInteger("w", normal.width());
    settings.WriteInteger("h", normal.height());
}

void TFrmSize::SavePlacement() {
    TQSettingsStore settings(owner_->objectName());
    const bool normalState = !(owner_->windowState() &
                               (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    WritePlacement(settings, normalState ? owner_->geometry() : owner_->normalGeometry());
}

void TFrmSize::RestorePlacement() {
    const TQSettingsStore settings(owner_->objectName());
    const QRect stored = ReadPlacement(settings, owner_->geometry());
    owner_->setGeometry(inside(stored, owner_->screen()->availableGeometry()));
}

bool TFrmSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::Close) SavePlacement();
    return false;
}
