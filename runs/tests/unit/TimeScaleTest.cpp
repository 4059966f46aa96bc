// The thread overview's time axis, held to what a reader of the chart needs:
// the run's clock from 0, every bar inside the axis, whole and distinct
// labels, at most eleven of them, and no coarser step than needed.

#include <algorithm>

#include <gtest/gtest.h>

#include "runs/TimeScale.h"

namespace {

// Steps a reader can count in: 1, 2, 5, 10, 20, 50, ...
std::vector<std::int64_t> readableSteps() {
    std::vector<std::int64_t> steps;
    for (std::int64_t power = 1; power <= 100000000; power *= 10)
        for (std::int64_t factor : {1, 2, 5})
            steps.push_back(factor * power);
    return steps;
}

// How many steps of `step` an axis through whole multiples needs for [low, high].
std::int64_t stepsNeeded(std::int64_t low, std::int64_t high, std::int64_t step) {
    std::int64_t from = low - ((low % step) + step) % step;
    std::int64_t to = from;
    while (to < high || to == from)
        to += step;
    return (to - from) / step;
}

TEST(TimeScale, EveryBarFitsOnWholeDistinctLabels) {
    const std::vector<std::vector<TThreadSpan>> cases = {
        {},
        {{1, 0, 1, 0}},
        {{1, 7, 1, 7}},
        {{1, 0, 1, 3}},
        {{1, 12, 1, 13}},
        {{1, 0, 1, 10}},
        {{1, 0, 1, 11}},
        {{1, 95, 1, 1003}},
        {{1, 2, 1, 40}, {2, 30, 5, 250}},
        {{1, 123456, 1, 987654}},
        {{1, -20, 1, 5}},
        {{1, 0, 1, 30}, {2, 30, 2, 30}},
    };
    const std::vector<std::int64_t> steps = readableSteps();
    for (const auto& threads : cases) {
        const TTimeScale scale = TimeScaleOf(threads);
        SCOPED_TRACE(testing::Message()
                     << scale.First << ".." << scale.Last << " by " << scale.Step);
        ASSERT_NE(std::find(steps.begin(), steps.end(), scale.Step), steps.end());
        EXPECT_EQ(scale.First % scale.Step, 0);
        EXPECT_EQ(scale.Last % scale.Step, 0);
        EXPECT_GT(scale.Last, scale.First);
        EXPECT_LE((scale.Last - scale.First) / scale.Step, 10);
        std::int64_t low = 0;
        std::int64_t high = 0;
        for (const TThreadSpan& thread : threads) {
            EXPECT_LE(scale.First, thread.StartTime);
            EXPECT_GE(scale.Last, thread.EndTime);
            EXPECT_GT(scale.Last, thread.StartTime) << "a bar of at least one tick fits";
            low = std::min<std::int64_t>(low, thread.StartTime);
            high = std::max<std::int64_t>(high, std::max(thread.EndTime, thread.StartTime + 1));
        }
        EXPECT_EQ(scale.First, low < 0 ? -scale.Step * ((-low + scale.Step - 1) / scale.Step) : 0)
            << "the clock's start, or the first label below a damaged start";
        const auto coarser = std::find(steps.begin(), steps.end(), scale.Step);
        if (coarser != steps.begin()) {
            EXPECT_GT(stepsNeeded(low, high, *(coarser - 1)), 10) << "a finer step would do";
        }
    }
}

}  // namespace
