// How fast the UML chart is built and follows a drag: a generated unit of 300
// classes (each deriving from the one before and holding fields of others)
// is parsed for its symbol file; the chart is built and arranged, then one
// box is dragged in 100 steps with its lines rerouted and the view repainted
// offscreen. Goals: built and arranged under 0.3 s; median step at most
// 16 ms, worst at most 50 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include <QApplication>
#include <QGraphicsView>
#include <QPixmap>
#include <QTemporaryDir>

#include "engine/EngineOptions.h"
#include "engine/PasPPrint.h"
#include "engine/scanner/PascalScanner.h"
#include "ui/views/UmlChartScene.h"
#include "ui/views/UmlChartWindow.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

std::string GeneratedUnit(int classes) {
    std::string text =
        "unit Many;\n\ninterface\n\ntype\n  TC0 = class\n    Value: Integer;\n  end;\n";
    for (int index = 1; index < classes; ++index) {
        text += "  TC" + std::to_string(index) + " = class(TC" + std::to_string(index - 1) + ")\n";
        text += "    Part" + std::to_string(index) + ": TC" +
                std::to_string((index * 7) % classes) + ";\n";
        text += "    Count" + std::to_string(index) + ": Integer;\n";
        text += "    procedure Run" + std::to_string(index) + ";\n  end;\n";
    }
    text += "\nimplementation\n\n";
    for (int index = 1; index < classes; ++index)
        text += "procedure TC" + std::to_string(index) + ".Run" + std::to_string(index) +
                ";\nbegin\nend;\n\n";
    return text + "end.\n";
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::string unit = folder.path().toStdString() + "/many.pas";
    std::ofstream(unit) << GeneratedUnit(300);
    InitScannerGlobals(folder.path().toStdString());
    TPasPPrint engine;
    engine.Options.OverwritePAS = true;
    engine.InstrumentAction = tia_nothing;
    engine.SetFileName(unit);
    if (!engine.ParserExecute()) {
        std::printf("the generated unit did not parse\n");
        return 1;
    }

    TFrmUMLGraph window(nullptr);
    window.resize(1000, 700);
    window.show();
    const auto built = TClock::now();
    window.BuildFromUnit(folder.path().toStdString() + "/many.wks", {});
    const double buildMs = MillisecondsSince(built);
    TUmlChartModel& model = window.Document.Model;
    std::printf("classes %zu, lines %zu, built and arranged in %.1f ms (goal: under 300)\n",
                model.Classes().size(), model.Connections().size(), buildMs);

    TUmlClass& box = *model.Classes()[model.Classes().size() / 2];
    QPixmap canvas(window.View->viewport()->size());
    std::vector<double> steps;
    for (int step = 0; step < 100; ++step) {
        const auto started = TClock::now();
        model.SetBounds(box, box.Left + UmlGridStep, box.Top + (step % 2 ? UmlGridStep : 0),
                        box.Width, box.Height);
        window.Scene->boxGeometryChanged();
        window.View->viewport()->render(&canvas);
        steps.push_back(MillisecondsSince(started));
    }
    std::sort(steps.begin(), steps.end());
    std::printf("drag step: median %.2f ms (goal: at most 16), worst %.2f ms (goal: at most 50)\n",
                steps[steps.size() / 2], steps.back());
    return 0;
}
