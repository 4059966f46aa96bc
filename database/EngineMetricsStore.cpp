/*
 * Collects the routines the engine reports and hands them to the recorder as one batch when the
 * parse ends.
 */
#include "database/EngineMetricsStore.h"

#include "database/Record.h"

TEngineMetricsStore::TEngineMetricsStore(TWK_Data& data, TCurrentProject currentProject,
                                         TReport report)
    : recorder_(data), currentProject_(std::move(currentProject)), report_(std::move(report)) {}

void TEngineMetricsStore::StoreFunctionInfo(const TRoutineMetrics& metrics) {
    if (currentProject_() == -1) return;
    pending_.push_back({metrics.File, metrics.Routine, DateTextOfSerial(metrics.Date),
                        metrics.Checksum, metrics.Complexity, metrics.Lines, metrics.Nesting,
                        metrics.CommentShare});
}

void TEngineMetricsStore::ParseFinished(bool) {
    std::vector<TRoutineMetricsRow> routines;
    // Swapping empties pending_ before the write, so the next parse starts without leftovers.
    routines.swap(pending_);
    const TMetricsResult result = recorder_.StoreParse(currentProject_(), routines);
    // A write that stored nothing and refused nothing, such as an empty parse, is not reported.
    if (report_ && (result.Stored > 0 || !result.Problems.empty())) report_(result);
}
