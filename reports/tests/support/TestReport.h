#pragma once
// A small report for the module's tests: a running header, a title, column headers, numbered
// one-line detail rows ("Row 001", ...), a summary and "Page n" footers.

#include <vector>

#include "reports/Report.h"

// Hands out fixed bands; counts how often it was reset.
class TListRowSource : public IReportRowSource {
  public:
    explicit TListRowSource(std::vector<TReportBand> rows) : rows_(std::move(rows)) {}
    void Reset() override {
        next_ = 0;
        ++resets_;
    }
    bool IsEmpty() const override { return rows_.empty(); }
    std::optional<TReportBand> Next(const TReportRoom&) override {
        if (next_ >= rows_.size()) return std::nullopt;
        return rows_[next_++];
    }
    int Resets() const { return resets_; }

  private:
    std::vector<TReportBand> rows_;
    std::size_t next_ = 0;
    int resets_ = 0;
};

inline constexpr char kTestReportTitle[] = "Quarterly Branch Figures";

QString RowText(int row);
TReportBand TextBand(const QString& text, double heightMm);
// `rows` one-line rows of 6 mm on `paper`.
TReport MakeTestReport(int rows, QPageSize::PageSizeId paper);
