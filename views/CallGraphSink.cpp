#include "views/CallGraphSink.h"

#include "engine/PasPPrint.h"

bool TCallGraphSink::Recording() const {
    return Engine.InstrumentAction == tia_callgraph;
}

void TCallGraphSink::AddFunction(const std::string& name) {
    if (Recording()) Graph.AddFunction(name);
}

// The grammar also reports names it reads outside a routine body (a
// property's read and write names, a default parameter value in a class
// declaration); those have no calling routine and are no calls.
void TCallGraphSink::AddCall(const std::string& file, const std::string& routine,
                             const std::string& callee) {
    if (Recording() && !routine.empty() && !callee.empty()) Graph.AddCall(file, routine, callee);
}
