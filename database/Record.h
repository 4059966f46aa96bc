#pragma once
// One row of a table as column name -> value. A missing column and an empty
// variant both mean null. Booleans are kept as 0 and 1, dates as ISO texts
// ("2024-05-17"), date-times as "2024-05-17 13:45:00", as the tables store them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

using TFieldValue = std::variant<std::monostate, std::int64_t, std::string>;

// Orders two values of one column: nulls first, then numbers as numbers, then
// texts without letter case; negative, zero or positive.
int CompareFieldValues(const TFieldValue& a, const TFieldValue& b);

class TRecord {
  public:
    void set(const std::string& column, TFieldValue value) { values_[column] = std::move(value); }
    void setBool(const std::string& column, bool value) { set(column, std::int64_t{value}); }
    void setNull(const std::string& column) { values_.erase(column); }

    bool isNull(const std::string& column) const;
    const TFieldValue& value(const std::string& column) const;
    // Null, or a value of the other kind, answers nullopt.
    std::optional<std::int64_t> integer(const std::string& column) const;
    std::optional<std::string> text(const std::string& column) const;
    std::optional<bool> boolean(const std::string& column) const;
    // The text, or "" when null.
    std::string textOr(const std::string& column) const { return text(column).value_or(""); }
    // Every column that holds a value.
    const std::map<std::string, TFieldValue>& values() const { return values_; }

    bool operator==(const TRecord&) const = default;

  private:
    std::map<std::string, TFieldValue> values_;
};

// Today in the local time zone as a date column holds it.
std::string TodayText();
// Today at midnight as a date-time column holds it.
std::string TodayDateTimeText();
// The day of a date serial (days since 1899-12-30, as the engine counts them)
// as a date column holds it; the time of day is dropped.
std::string DateTextOfSerial(double serial);
