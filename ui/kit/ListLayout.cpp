/*
 * Saves a table header's state as Base64 text in the settings subkey, together with a flag for
 * whether the widths are the user's. Restore runs once from the constructor, and the event filter
 * saves on each close of the window.
 */
#include "ui/kit/ListLayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "platform/QSettingsStore.h"
#include "ui/kit/ColumnFit.h"

namespace {
const char* const kValue = "Layout";
const char* const kUserWidths = "UserWidths";
}  // namespace

TListLayout::TListLayout(QWidget* window, QTableView* list, const QString& subkey)
    : QObject(window), window_(window), list_(list), subkey_(subkey), fit_(TColumnFit::Of(list)) {
    window_->installEventFilter(this);
    Restore();
}

void TListLayout::Save() const {
    TQSettingsStore settings(subkey_);
    settings.WriteString(kValue, list_->horizontalHeader()->saveState().toBase64().toStdString());
    settings.WriteInteger(kUserWidths, fit_->UserLayout() ? 1 : 0);
}

void TListLayout::Restore() {
    const TQSettingsStore settings(subkey_);
    const auto stored = settings.ReadString(kValue);
    if (!stored) return;
    QHeaderView* header = list_->horizontalHeader();
    // A state that restoreState rejects leaves the header and the column fit as they are.
    if (!header->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*stored)))) return;
    if (settings.ReadInteger(kUserWidths).value_or(0) != 0) fit_->KeepUserLayout();
    // sortByColumn orders the rows by the restored indicator; a section below 0 means the list was
    // not sorted.
    if (list_->isSortingEnabled() && header->sortIndicatorSection() >= 0)
        list_->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

bool TListLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) Save();
    // Returning false lets the close go on to the window itself.
    return false;
}
