// How fast the uses diagram is built and its report prepared: the Free Pascal
// compiler (pp.pas and the units beside it) with and without implementation
// units, and generated projects of 300 and 3,000 units (each unit using 17
// others at random, so the larger one gives over 50,000 rows). Prints rows,
// pages and the seconds to build and number the rows and to lay out the
// report. Goals: the 3,000-unit rows in at most 15 times the 300-unit time,
// the report under 5 s.
//
// Usage: uses_diagram [compiler folder]   (default: the compiler folder of
// the Free Pascal sources)

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <QApplication>
#include <QTemporaryDir>

#include "engine/scanner/ScannerCorpus.h"
#include "reports/ReportGenerator.h"
#include "ui/views/UsesDiagramReport.h"

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

struct TFigures {
    std::size_t Rows = 0;
    std::size_t Pages = 0;
    double BuildSeconds = 0;
    double ReportSeconds = 0;
};

TFigures Measure(const std::string& project, bool withImplementation) {
    TFigures figures;
    TUsesDiagram diagram;
    const auto built = TClock::now();
    diagram.Build(project, withImplementation);
    figures.BuildSeconds = SecondsSince(built);
    figures.Rows = diagram.Rows().size();
    const auto laid = TClock::now();
    figures.Pages =
        TReportGenerator::Generate(MakeUsesDiagramReport(diagram.Rows(), project)).Pages.size();
    figures.ReportSeconds = SecondsSince(laid);
    return figures;
}

void Print(const char* name, const TFigures& figures) {
    std::printf("%-34s %7zu rows %6zu pages  rows %.3f s  report %.3f s\n", name, figures.Rows,
                figures.Pages, figures.BuildSeconds, figures.ReportSeconds);
}

// `units` units in `folder`, each using 17 others at random, and a project
// using 20 of them.
std::string GenerateProject(const std::string& folder, int units) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(1, units);
    auto uses = [&](int count) {
        std::string list;
        for (int index = 0; index < count; ++index)
            list += (index ? ", U" : "U") + std::to_string(pick(random));
        return list;
    };
    for (int unit = 1; unit <= units; ++unit)
        std::ofstream(folder + "/U" + std::to_string(unit) + ".pas")
            << "unit U" << unit << ";\ninterface\nuses " << uses(17) << ";\nimplementation\nend.\n";
    const std::string project = folder + "/generated.dpr";
    std::ofstream(project) << "program generated;\nuses " << uses(20) << ";\nbegin\nend.\n";
    return project;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::string compiler = argc > 1 ? argv[1] : FpcSourceRoot() + "/compiler";
    if (std::filesystem::exists(compiler + "/pp.pas")) {
        Print("compiler pp.pas", Measure(compiler + "/pp.pas", false));
        Print("compiler pp.pas with implementation", Measure(compiler + "/pp.pas", true));
    } else {
        std::printf("no pp.pas in %s: the compiler is skipped\n", compiler.c_str());
    }
    QTemporaryDir small, large;
    const TFigures few = Measure(GenerateProject(small.path().toStdString(), 300), false);
    Print("generated, 300 units", few);
    const TFigures many = Measure(GenerateProject(large.path().toStdString(), 3000), false);
    Print("generated, 3000 units", many);
    std::printf("rows time ratio 3000 / 300 units: %.1f (goal: at most 15)\n",
                many.BuildSeconds / std::max(few.BuildSeconds, 1e-9));
    return 0;
}
