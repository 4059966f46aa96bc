#pragma once
// The "Status" lines of the bug report: name, TAB, value, one a line, Yes/No
// for switches: the version, the command line, the modes, the project, the
// engine's file and options (or "not assigned" without an engine), the user,
// the main window's switches, then the call graph's counters and the project
// summary as their owners give them.

#include <string>
#include <vector>

#include "engine/EngineOptions.h"
#include "engine/EngineTypes.h"

struct TStatusInputs {
    std::string CommandLine;
    bool CgiMode = false;
    bool ServerMode = false;
    std::string ProjectFile;
    // The engine's options; nullptr when the main window has no engine.
    const TEngineOptions* Engine = nullptr;
    std::string ActiveFile;
    TIA InstrumentAction = tia_nothing;
    std::string UserNameLong, LoginName;
    bool ShowComp = false, ZipDFM = false, TakeProjects = false, ScanImpl = false;
    int ProfilerRes = 0;
    std::vector<std::string> CallGraphState, ProjectInfo;
};

std::vector<std::string> StatusDump(const TStatusInputs& inputs);
