/*
 * Reads typed values out of a record's column map and formats dates as the tables keep them. Every
 * getter goes through value(), so a missing column reads like a stored null.
 */
#include "database/Record.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <QString>

bool TRecord::isNull(const std::string& column) const {
    return std::holds_alternative<std::monostate>(value(column));
}

const TFieldValue& TRecord::value(const std::string& column) const {
    // The static null lets a missing column answer a reference that stays valid after the call.
    static const TFieldValue null;
    const auto found = values_.find(column);
    return found == values_.end() ? null : found->second;
}

std::optional<std::int64_t> TRecord::integer(const std::string& column) const {
    if (const auto* number = std::get_if<std::int64_t>(&value(column))) return *number;
    return std::nullopt;
}

std::optional<std::string> TRecord::text(const std::string& column) const {
    if (const auto* content = std::get_if<std::string>(&value(column))) return *content;
    return std::nullopt;
}

std::optional<bool> TRecord::boolean(const std::string& column) const {
    // Any nonzero integer is true; a text or null column answers nullopt.
    if (const auto number = integer(column)) return *number != 0;
    return std::nullopt;
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX reentrant form and fills `local` rather than a shared buffer.
    localtime_r(&now, &local);
    char buffer[16];
    // "YYYY-MM-DD" needs 11 bytes with its terminator, well within 16.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

std::string TodayDateTimeText() {
    return TodayText() + " 00:00:00";
}

std::string DateTextOfSerial(double serial) {
    using namespace std::chrono;
    constexpr sys_days kEpoch = year{1899} / December / day{30};
    // floor drops the time of day, also for negative serials: 2.75 gives day 2, which is
    // 1900-01-01, and -0.5 gives day -1, which is 1899-12-29.
    const year_month_day date{kEpoch + days{static_cast<int>(std::floor(serial))}};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buffer;
}

int CompareFieldValues(const TFieldValue& a, const TFieldValue& b) {
    // The variant index orders the kinds as monostate, int64, string, so nulls come before numbers
    // and numbers before texts whatever their contents.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    if (const auto* x = std::get_if<std::int64_t>(&a)) {
        const auto y = std::get<std::int64_t>(b);
        return *x < y ? -1 : (*x > y ? 1 : 0);
    }
    if (const auto* x = std::get_if<std::string>(&a))
        return QString::fromStdString(*x).compare(QString::fromStdString(std::get<std::string>(b)),
                                                  Qt::CaseInsensitive);
    return 0;
}
