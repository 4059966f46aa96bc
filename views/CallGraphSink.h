#pragma once
// The engine's call-graph sink: passes the routines and calls of a parse on to
// the call graph, but only while the engine parses with tia_callgraph. The
// grammar reports routines under every action; formatting or instrumenting a
// unit must add nothing to the graph. Only calls made inside a routine body
// (a named caller) are calls.

#include "engine/EngineHost.h"
#include "views/CallGraph.h"

class TPasPPrint;

class TCallGraphSink : public ICallGraphSink {
  public:
    TCallGraphSink(const TPasPPrint& engine, TCallGraph& graph) : Engine(engine), Graph(graph) {}

    void AddFunction(const std::string& name) override;
    void AddCall(const std::string& file, const std::string& routine,
                 const std::string& callee) override;

  private:
    bool Recording() const;

    const TPasPPrint& Engine;
    TCallGraph& Graph;
};
