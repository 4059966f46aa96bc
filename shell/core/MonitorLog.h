#pragma once
// The activity log of the server's monitor window: lines of the date and time
// as the locale writes them (short date, a blank, long time), a tab and the
// text, newest first. A log that holds more than 100 lines is cleared before
// the next line goes in, so it never holds more than 101.

#include <QDateTime>
#include <QLocale>
#include <QStringList>

class TMonitorLog {
  public:
    static constexpr int kMaxLinesBeforeClear = 100;

    explicit TMonitorLog(const QLocale& locale = QLocale()) : locale_(locale) {}

    // Adds `text` at the top, stamped with `when`.
    void add(const QString& text, const QDateTime& when = QDateTime::currentDateTime());
    void clear() { lines_.clear(); }
    const QStringList& lines() const { return lines_; }

  private:
    QLocale locale_;
    QStringList lines_;
};
