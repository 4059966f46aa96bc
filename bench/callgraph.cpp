// Call-graph figures: a generated project (300 units, about 150 000 lines)
// built through the project manager with the real engine, once with the
// do-nothing call-graph sink and once recording; its ".cg" written and read;
// Display of the most-called and the most-calling routine. Prints figures only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "CallGraph.h"
#include "CallGraphDisplay.h"
#include "CallGraphFile.h"
#include "CallGraphSink.h"
#include "PasPPrint.h"
#include "ProjectManager.h"
#include "SafeFile.h"

namespace {

constexpr int kUnits = 300;
constexpr int kRoutines = 25;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string Routine(int unit, int routine) {
    std::string name = "R";
    name.append(std::to_string(unit)).append("_").append(std::to_string(routine));
    return name;
}

// One unit of about 500 lines whose routines call each other and the routines of two other units.
std::string UnitText(int unit) {
    std::string text = "unit U" + std::to_string(unit) + ";\n\ninterface\n\n";
    for (int r = 0; r < kRoutines; ++r)
        text += "procedure " + Routine(unit, r) + "(x: Integer);\n";
    text += "\nimplementation\n\nuses\n  U" + std::to_string((unit + 1) % kUnits) + ", U" +
            std::to_string((unit + 7) % kUnits) + ";\n\n";
    for (int r = 0; r < kRoutines; ++r) {
        const int next = (r + 1) % kRoutines;
        text += "procedure " + Routine(unit, r) +
                "(x: Integer);\nvar\n  i: Integer;\nbegin\n"
                "  for i := 0 to x do\n  begin\n"
                "    if i > 3 then\n      " +
                Routine((unit + 1) % kUnits, r) +
                "(i)\n"
                "    else\n      " +
                Routine(unit, next) +
                "(i - 1);\n"
                "    while x > i do\n    begin\n      " +
                Routine((unit + 7) % kUnits, next) +
                "(x);\n      x := x - 1;\n    end;\n"
                "    " +
                Routine(0, 0) + "(i);\n  end;\nend;\n\n";
    }
    return text + "end.\n";
}

double Build(TProjectManager& manager, ICallGraphUnits& graph) {
    const auto start = Clock::now();
    manager.ToolBuildCallGraph(graph);
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    std::vector<std::string> units;
    std::size_t lines = 0;
    for (int u = 0; u < kUnits; ++u) {
        const std::string text = UnitText(u);
        lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        units.push_back(root + "/U" + std::to_string(u) + ".pas");
        std::ofstream(units.back()) << text;
    }
    std::ofstream(root + "/Big.dpr") << "program Big;\nuses U0;\nbegin\nend.\n";
    std::printf("project: %d units, %zu lines\n", kUnits, lines);

    TPasPPrint engine;
    engine.Options.OverwritePAS = true;
    TProjectManager manager(engine);
    manager.OpenProject(root + "/Big.dpr", units, false);

    TCallGraph ignored;  // the do-nothing sink: the graph gets nothing
    const double plain = Build(manager, ignored);
    TCallGraph graph;
    TCallGraphSink sink(engine, graph);
    engine.CallGraph = &sink;
    const double recording = Build(manager, graph);
    const double again = Build(manager, graph);
    std::printf("build without call graph: %.2f s, with: %.2f s (%+.1f%%), again: %.2f s\n", plain,
                recording, 100.0 * (recording - plain) / plain, again);
    std::printf("entries %zu, routines %zu\n", graph.Entries().size(), graph.Funcs().Count());

    const std::string cg = root + "/Big.cg";
    auto start = Clock::now();
    SaveCallGraph(cg, graph);
    std::printf(".cg written: %.3f s (%ju bytes)\n", Seconds(start),
                static_cast<std::uintmax_t>(std::filesystem::file_size(cg)));
    start = Clock::now();
    std::string error;
    const auto read = DecodeCallGraph(ReadWholeFile(cg), error);
    std::printf(".cg read: %.3f s (%s)\n", Seconds(start), read ? "whole" : error.c_str());

    std::map<std::string, int> called;
    std::map<std::string, int> calling;
    // Only the project's routines: the engine also reports variables used as designators.
    for (const TCallEntry& entry : graph.Entries()) {
        if (graph.IsProjectRoutine(entry.Callee)) ++called[entry.Callee];
        ++calling[entry.Caller];
    }
    const auto most = [](const std::map<std::string, int>& counts) {
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    TCallGraphDisplay display(graph);
    for (const std::string& name : {most(called), most(calling)}) {
        start = Clock::now();
        display.Display(name);
        std::printf("Display %s: %.3f s (%zu boxes)\n", name.c_str(), Seconds(start),
                    display.Boxes().size());
    }
    return 0;
}
