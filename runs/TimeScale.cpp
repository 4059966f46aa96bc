/*
 * Finds the span covered by all thread bars and picks the smallest 1, 2, 5 step that covers it in
 * at most ten steps.
 */
#include "runs/TimeScale.h"

#include <algorithm>

namespace {

// `value` rounded down (`up` false) or up to a multiple of `step`.
std::int64_t toMultiple(std::int64_t value, std::int64_t step, bool up) {
    // Division truncates toward zero, so negative values need the correction below: -7 with step 5
    // gives -5, which then drops to -10.
    std::int64_t multiple = value / step * step;
    if (up && multiple < value) multiple += step;
    if (!up && multiple > value) multiple -= step;
    return multiple;
}

}  // namespace

TTimeScale TimeScaleOf(const std::vector<TThreadSpan>& threads) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    for (const TThreadSpan& thread : threads) {
        // first starts at 0, so the axis begins at 0 unless some time is negative.
        first = std::min<std::int64_t>({first, thread.StartTime, thread.EndTime});
        last = std::max(last, BarEndOf(thread));
    }
    // Steps 1, 2, 5, 10, 20, 50, ...: the first whose axis needs at most ten.
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t factor : {1, 2, 5}) {
            TTimeScale scale;
            scale.Step = factor * power;
            scale.First = toMultiple(first, scale.Step, false);
            // For example, last 37 gives 37 steps at step 1 and 19 at step 2, then 0 to 40 in 8
            // steps at step 5. With no threads, the max keeps the axis from 0 to 1.
            scale.Last = std::max(toMultiple(last, scale.Step, true), scale.First + scale.Step);
            if ((scale.Last - scale.First) / scale.Step <= 10) return scale;
        }
    }
}

std::int64_t BarEndOf(const TThreadSpan& thread) {
    // StartTime is widened to 64 bits before 1 is added, and a thread ending at or before its
    // start tick ends at StartTime + 1.
    return std::max<std::int64_t>(thread.EndTime, std::int64_t{thread.StartTime} + 1);
}
