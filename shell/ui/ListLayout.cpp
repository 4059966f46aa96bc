/*
 * Keeps a table view's horizontal header state across runs in the settings group `subkey`, under
 * the value "Layout". TListLayout is parented to the window, restores the state in its constructor
 * and saves it when the window gets a close event.
 */
#include "ListLayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "QSettingsStore.h"

namespace {
const char* const kValue = "Layout";
}  // namespace

TListLayout::TListLayout(QWidget* window, QTableView* list, const QString& subkey)
    : QObject(window), window_(window), list_(list), subkey_(subkey) {
    window_->installEventFilter(this);
    Restore();
}

void TListLayout::Save() const {
    TQSettingsStore settings(subkey_);
    // The binary header state is Base64-encoded so that it fits a string value.
    settings.WriteString(kValue, list_->horizontalHeader()->saveState().toBase64().toStdString());
}

void TListLayout::Restore() {
    const auto stored = TQSettingsStore(subkey_).ReadString(kValue);
    if (!stored) return;
    QHeaderView* header = list_->horizontalHeader();
    // A missing value or a state the header rejects leaves the header as built, with no re-sort.
    if (!header->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*stored)))) return;
    // restoreState sets only the sort indicator; the rows are sorted here to match it, and only
    // when sorting is on and a column was marked.
    if (list_->isSortingEnabled() && header->sortIndicatorSection() >= 0)
        list_->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

bool TListLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) Save();
    return false;
}
