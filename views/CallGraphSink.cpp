#include "CallGraphSink.h"

#include "PasPPrint.h"

bool TCallGraphSink::Recording() const {
    return Engine.InstrumentAction == tia_callgraph;
}

void TCallGraphSink::AddFunction(const std::string& name) {
    if (Recording()) Graph.AddFunction(name);
}

void TCallGraphSink::AddCall(const std::string& file, const std::string& routine,
                             const std::string& callee) {
    if (Recording()) Graph.AddCall(file, routine, callee);
}
