/*
 * Stamps each line in the log's locale and puts it on top, clearing first once there are more than
 * 100 lines.
 */
#include "shell/core/MonitorLog.h"

void TMonitorLog::add(const QString& text, const QDateTime& when) {
    if (lines_.size() > kMaxLinesBeforeClear) lines_.clear();
    const QString stamp = locale_.toString(when.date(), QLocale::ShortFormat) + u' ' +
                          locale_.toString(when.time(), QLocale::LongFormat);
    lines_.prepend(stamp + u'\t' + text);
}
