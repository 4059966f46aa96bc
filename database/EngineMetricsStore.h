#pragma once
// Connects the engine's metrics interface to the routine-metrics table.
//
// The engine reports each routine as it finishes it and then the end of the
// parse; the store keeps the routines of the running parse and writes them in
// one transaction when the parse ends, under the project that is current then
// (nothing at all while no project is current). The outcome of every write
// that stored or refused something goes to the report callback, so that the
// user hears about refused routines and failed writes; nothing ever reaches
// the engine as an exception. Attach it to an engine as its Metrics.

#include <cstdint>
#include <functional>
#include <vector>

#include "database/MetricsRecorder.h"
#include "engine/EngineHost.h"

class TEngineMetricsStore : public IMetricsStore {
  public:
    using TCurrentProject = std::function<std::int32_t()>;
    using TReport = std::function<void(const TMetricsResult&)>;

    // `currentProject` answers the current project's number, -1 for none.
    TEngineMetricsStore(TWK_Data& data, TCurrentProject currentProject, TReport report = {});

    void StoreFunctionInfo(const TRoutineMetrics& metrics) override;
    // Writes the routines of the parse, also of one that counted errors: the
    // routines it finished were measured whole.
    void ParseFinished(bool succeeded) override;

  private:
    TMetricsRecorder recorder_;
    TCurrentProject currentProject_;
    TReport report_;
    std::vector<TRoutineMetricsRow> pending_;
};
