#pragma once
// The time axis of the thread overview: whole milliseconds of the run's clock,
// which starts with the program, from 0 to a label at or after the last
// thread's end, one label every Step ms, where Step is 1, 2 or 5 times a power
// of ten, the smallest that needs at most ten steps. The axis is at least one
// step long, so its labels always differ, and reaches the end of every
// thread's bar (BarEndOf). A start before 0 (only a damaged
// file has one) moves the first label down, so that every bar stays inside.

#include <cstdint>
#include <vector>

#include "runs/ProfileData.h"

struct TTimeScale {
    std::int64_t First = 0;
    std::int64_t Last = 1;
    std::int64_t Step = 1;
};

TTimeScale TimeScaleOf(const std::vector<TThreadSpan>& threads);

// Where a thread's bar ends: at the thread's end, or, for a thread that ran
// less than a clock tick, at the end of the tick it ran in, so that its bar
// has a length to show.
std::int64_t BarEndOf(const TThreadSpan& thread);
