#pragma once
// The time axis of the thread overview: whole milliseconds from a label at or
// before the first thread's start to a label at or after the last thread's
// end, one label every Step ms, where Step is 1, 2 or 5 times a power of ten,
// the smallest that needs at most ten steps. The axis is at least one step
// long, so its labels always differ; a run shorter than a clock tick stands
// in its middle.

#include <cstdint>
#include <vector>

#include "runs/ProfileData.h"

struct TTimeScale {
    std::int64_t First = 0;
    std::int64_t Last = 1;
    std::int64_t Step = 1;
};

TTimeScale TimeScaleOf(const std::vector<TThreadSpan>& threads);
