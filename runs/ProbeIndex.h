#pragma once
// Where the probes of an instrumented source stand: every `__i_ (n)` (a
// branch's entry) and `__e_ (n)` (its exit) by line, read as tokens
// (ProbeCalls.h), however a formatter spaced or cased them. Built once from the text
// and asked many times, so that the source viewer's status line costs the same
// on a long unit as on a short one.
//
// BranchAtLine answers which branch the code on a line belongs to: the
// candidate is one below the first entry probe at or after the line (the
// file's last branch when there is none); the answer is the highest branch
// number up to the candidate whose exit probe stands at or after the line.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

class TProbeIndex {
  public:
    TProbeIndex() = default;
    explicit TProbeIndex(const QString& text);

    struct TEntryProbe {
        int Line = 0;  // 0-based
        std::int32_t Branch = 0;
    };
    // The first entry probe of each line that has one, in line order; a probe
    // whose brackets hold no number is left out.
    const std::vector<TEntryProbe>& EntryProbes() const { return entries_; }

    // `lastBranch` is the file's last branch number; nothing when no branch fits.
    std::optional<std::int32_t> BranchAtLine(int line, std::int32_t lastBranch) const;

  private:
    // The rightmost branch index at or below `limit` whose last exit line is
    // at or after `line`; -1 when there is none.
    int FindExit(int node, int low, int high, int limit, int line) const;

    std::vector<TEntryProbe> entries_;
    std::int32_t firstExit_ = 0;
    // Segment tree over branch numbers firstExit_.. of the last line holding
    // each branch's exit probe (-1: none).
    std::vector<int> exitTree_;
    int exitCount_ = 0;
};
