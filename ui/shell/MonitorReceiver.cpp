/*
 * Passes the protocol's close and show requests to the monitor window; a show for any window id
 * other than 0 is refused, and a failed request is only noted.
 */
#include "ui/shell/MonitorReceiver.h"

#include "engine/Trace.h"
#include "ui/shell/MonitorWindow.h"

TMessageReply TMonitorReceiver::arguments(qint64, const QByteArray&) {
    return {};
}

void TMonitorReceiver::close() {
    monitor_.close();
}

bool TMonitorReceiver::show(qint64 windowId) {
    if (windowId != 0) return false;
    monitor_.showNormal();
    monitor_.raise();
    monitor_.activateWindow();
    return true;
}

void TMonitorReceiver::requestFailed(const QString& message) {
    NoteLastAction("Monitor request failed: " + message.toStdString());
}
