#pragma once
// Small helpers that the main window's command files share.

#include <string>

#include <QApplication>
#include <QString>

namespace mainwindow {

inline QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Shows the hourglass while it lives.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace mainwindow
