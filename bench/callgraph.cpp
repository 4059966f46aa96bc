// Call-graph figures: a generated project (300 units, about 150 000 lines)
// built through the project manager with the real engine, with the do-nothing
// call-graph sink, recording into an empty graph and built again over the
// full graph (min and median of several rounds); its ".cg" written and read;
// Display of the most-called and the most-calling routine. Prints figures only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "runs/ProjectManager.h"
#include "views/CallGraph.h"
#include "views/CallGraphDisplay.h"
#include "views/CallGraphFile.h"
#include "views/CallGraphSink.h"

namespace {

constexpr int kUnits = 300;
constexpr int kRoutines = 25;
constexpr int kRounds = 5;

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

double ProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Wall-clock and processor times of one kind of build. The processor time
// leaves out the waits for a processor that a busy machine adds.
struct TFigures {
    std::vector<double> Wall;
    std::vector<double> Processor;

    static double Min(const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    }
    static double Median(std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
};

void Build(TProjectManager& manager, ICallGraphUnits& graph, TFigures& figures) {
    const auto start = Clock::now();
    const double processor = ProcessorSeconds();
    manager.ToolBuildCallGraph(graph);
    figures.Processor.push_back(ProcessorSeconds() - processor);
    figures.Wall.push_back(Seconds(start));
}

// "min …, median …", each with its change against `base` when there is one.
std::string MinAndMedian(const std::vector<double>& times, const std::vector<double>* base) {
    const auto figure = [&](const char* name, double value, double baseValue) {
        char text[64];
        if (base)
            std::snprintf(text, sizeof text, "%s %.3f s (%+.1f%%)", name, value,
                          100.0 * (value - baseValue) / baseValue);
        else
            std::snprintf(text, sizeof text, "%s %.3f s", name, value);
        return std::string(text);
    };
    return figure("min", TFigures::Min(times), base ? TFigures::Min(*base) : 0) + ", " +
           figure("median", TFigures::Median(times), base ? TFigures::Median(*base) : 0);
}

// Against the build without call graph when one is given.
void PrintFigures(const char* what, const TFigures& figures, const TFigures* plain = nullptr) {
    std::printf("%s\n  wall %s; processor %s\n", what,
                MinAndMedian(figures.Wall, plain ? &plain->Wall : nullptr).c_str(),
                MinAndMedian(figures.Processor, plain ? &plain->Processor : nullptr).c_str());
}

// What one build hands to the call graph, in order, to be played into a graph
// without the engine: the lists' own share of a build, free of the noise of
// parsing and writing files on a busy machine.
class TCallTape : public ICallGraphSink, public ICallGraphUnits {
  public:
    void AddFunction(const std::string& name) override { Steps.push_back({kFunction, name}); }
    void AddCall(const std::string& file, const std::string& routine,
                 const std::string& callee) override {
        Steps.push_back({kCall, file, routine, callee});
    }
    void ResetInformationForFile(const std::string& file) override {
        Steps.push_back({kReset, file});
    }
    void SetMakeDate(const std::string& file, std::int32_t date) override {
        Steps.push_back({kDate, file, std::to_string(date)});
    }
    std::int32_t GetMakeDate(const std::string& /*file*/) const override { return 0; }

    // Processor time, like the builds it is held against: on a busy machine
    // the wall-clock time of so short a run is mostly waiting.
    double PlayInto(TCallGraph& graph) const {
        const double start = ProcessorSeconds();
        for (const TStep& step : Steps) {
            switch (step.Kind) {
                case kFunction:
                    graph.AddFunction(step.First);
                    break;
                case kCall:
                    graph.AddCall(step.First, step.Second, step.Third);
                    break;
                case kReset:
                    graph.ResetInformationForFile(step.First);
                    break;
                case kDate:
                    graph.SetMakeDate(step.First, std::stoi(step.Second));
                    break;
            }
        }
        return ProcessorSeconds() - start;
    }
    std::size_t Calls() const {
        return static_cast<std::size_t>(std::count_if(
            Steps.begin(), Steps.end(), [](const TStep& step) { return step.Kind == kCall; }));
    }

  private:
    enum TKind { kFunction, kCall, kReset, kDate };
    struct TStep {
        TKind Kind;
        std::string First, Second = {}, Third = {};
    };
    std::vector<TStep> Steps;
};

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

    // The first build of the folder also makes every unit's backup and symbol
    // file, which later builds replace, and on the development machine the
    // second build is still markedly faster than all later ones, with or
    // without a call graph: both are timed on their own, and the builds
    // compared below all find the folder in the same state.
    TCallTape tape;
    engine.CallGraph = &tape;
    TFigures first;
    Build(manager, tape, first);
    std::printf("first build of the fresh folder (calls taped): %.3f s, %zu calls\n", first.Wall[0],
                tape.Calls());
    TCallGraph ignored;  // the do-nothing sink: the graph gets nothing
    engine.CallGraph = nullptr;
    TFigures second;
    Build(manager, ignored, second);
    std::printf("second build (no call graph): %.3f s\n", second.Wall[0]);

    TCallGraph graph;
    TCallGraphSink sink(engine, graph);
    TFigures plain;
    TFigures recording;
    TFigures again;
    std::vector<double> tapeOnce;
    std::vector<double> tapeAgain;
    // Turns taken, so that a change of the machine's load reaches every kind alike.
    for (int round = 0; round < kRounds; ++round) {
        engine.CallGraph = nullptr;
        Build(manager, ignored, plain);
        engine.CallGraph = &sink;
        graph.Clear();
        Build(manager, graph, recording);
        Build(manager, graph, again);
        TCallGraph played;
        tapeOnce.push_back(tape.PlayInto(played));
        tapeAgain.push_back(tape.PlayInto(played));
    }
    std::printf("%d rounds\n", kRounds);
    PrintFigures("build without call graph:", plain);
    PrintFigures("build recording into an empty graph:", recording, &plain);
    PrintFigures("built again (old entries dropped):", again, &plain);
    const double base = TFigures::Median(plain.Processor);
    std::printf(
        "the lists alone, played from the tape (min processor time): into an empty graph "
        "%.3f s, again %.3f s (%.1f%% and %.1f%% of the median processor time without call "
        "graph)\n",
        TFigures::Min(tapeOnce), TFigures::Min(tapeAgain), 100.0 * TFigures::Min(tapeOnce) / base,
        100.0 * TFigures::Min(tapeAgain) / base);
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
