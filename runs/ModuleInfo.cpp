/*
 * Stores a unit's path absolute and normalised, and scans a unit's text for the branch range its
 * entry probes cover.
 */
#include "runs/ModuleInfo.h"

#include <filesystem>

#include "runs/ProbeCalls.h"

TModuleInfo::TModuleInfo(const std::string& moduleFile)
    : ModuleFile(std::filesystem::absolute(moduleFile).lexically_normal().string()) {}

TDetectedRange DetectBranchRange(const std::string& text) {
    TDetectedRange range;
    int runtimeUnitLine = -1;
    TProbeCallSink sink;
    sink.runtimeUnit = [&](int line) {
        // Only the first mention of the runtime unit sets the line; later mentions change nothing.
        if (!range.Instrumented) runtimeUnitLine = line;
        range.Instrumented = true;
    };
    sink.probe = [&](const TProbeCall& call) {
        // Exit probes, and probes on or before that line, are ignored; the first probe kept sets
        // FirstBranch, and each later one overwrites LastBranch.
        if (!range.Instrumented || !call.Entry || call.Line <= runtimeUnitLine) return;
        if (range.FirstBranch < 0) range.FirstBranch = call.Branch;
        range.LastBranch = call.Branch;
    };
    ReadProbeCalls(text, sink);
    return range;
}
