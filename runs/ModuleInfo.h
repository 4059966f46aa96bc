#pragma once
// One unit of the current project as the project manager lists it: its file
// and the branch numbers that instrumentation gave its routines.

#include <cstdint>
#include <string>

struct TModuleInfo {
    // `moduleFile` made absolute against the current folder; not instrumented.
    explicit TModuleInfo(const std::string& moduleFile);

    std::int32_t FirstBranch = -1;  // -1: not instrumented
    std::int32_t LastBranch = -1;   // -1: not instrumented
    std::string ModuleFile;         // the unit's full file name
};

// The branch range of a unit's text: `instrumented` once it names the
// runtime unit `_Instr_`; the entry probes on the lines after the first such
// name (read as tokens, however they are spaced or cased) give the first and
// the last branch (-1 while none is found).
struct TDetectedRange {
    bool Instrumented = false;
    std::int32_t FirstBranch = -1;
    std::int32_t LastBranch = -1;
};
TDetectedRange DetectBranchRange(const std::string& text);
