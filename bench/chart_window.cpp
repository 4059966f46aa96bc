// Chart-window figures: a generated unit (about 800 routines of every
// statement kind, deep nesting, continuation charts) at 2 000 and 20 000
// lines, and optionally a unit named on the command line (the largest corpus
// unit that formats cleanly). Prints the time from the chart parse to the
// first chart painted, each chart's select-and-paint (median, worst), and the
// HTML page and the report of all charts. Prints figures only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>

#include "BranchInfo.h"
#include "ChartBoard.h"
#include "ChartBuilder.h"
#include "ChartHtmlPage.h"
#include "ChartImage.h"
#include "CompoundBlock.h"
#include "NassiReport.h"
#include "PasPPrint.h"
#include "QtChartCanvas.h"
#include "ReportOutput.h"
#include "TempFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// One routine of about 25 lines with every statement kind and deep nesting.
std::string RoutineText(int n) {
    const std::string id = std::to_string(n);
    return "procedure P" + id +
           "(x: Integer);\nvar\n  i: Integer;\nbegin\n"
           "  i := x;\n"
           "  if x > 0 then\n    Step(x)\n  else\n    Step(-x);\n"
           "  while i > 0 do\n    i := i - 1;\n"
           "  for i := 1 to 3 do\n  begin\n    with Obj do\n      Run(i);\n  end;\n"
           "  repeat\n    Dec(x);\n  until x < 0;\n"
           "  case x of\n    1: One;\n    2: Two;\n  else\n    Other;\n  end;\n"
           "  try\n    if a then if b then if c then if d then if e then\n"
           "      ThisIsAVeryLongStatementName" +
           id +
           "(FirstArgument, SecondArgument, ThirdArgument);\n"
           "  except\n    Recover;\n  end;\nend;\n\n";
}

std::string UnitText(int lines) {
    std::string text = "unit Gen;\n\ninterface\n\nimplementation\n\n";
    for (int n = 0; std::count(text.begin(), text.end(), '\n') < lines; ++n)
        text += RoutineText(n);
    return text + "end.\n";
}

void Measure(const std::string& file, const std::string& label) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QImage surface(1000, 800, QImage::Format_RGB32);
    TQtChartCanvas canvas(font, &surface);
    TChartBoard board(canvas, 1000);
    TChartBuilder builder(board);
    TPasPPrint engine;
    engine.Options.OverwritePAS = true;
    engine.InstrumentAction = tia_structo;
    engine.Charts = &builder;
    engine.SetFileName(file);
    const IBranchInfo noFigures;

    auto start = Clock::now();
    const bool parsed = engine.ParserExecute();
    if (board.ChartCount() == 0) {
        std::printf("%s: no charts (parse %s)\n", label.c_str(), parsed ? "ok" : "failed");
        return;
    }
    RenderChartToImage(board.Chart(0), font, noFigures);
    std::printf("%s: %zu charts, first chart painted after %.0f ms\n", label.c_str(),
                board.ChartCount(), Ms(start));

    std::vector<double> perChart;
    for (std::size_t i = 0; i < board.ChartCount(); ++i) {
        start = Clock::now();
        board.Chart(i).SetWidth(1000);
        RenderChartToImage(board.Chart(i), font, noFigures);
        perChart.push_back(Ms(start));
    }
    std::sort(perChart.begin(), perChart.end());
    std::printf("  select and paint: median %.2f ms, worst %.2f ms\n",
                perChart[perChart.size() / 2], perChart.back());

    TTempFactory temps;
    std::vector<THtmlChart> charts;
    for (std::size_t i = 0; i < board.ChartCount(); ++i) {
        TCompoundBlock& root = board.Chart(i);
        charts.push_back({board.ChartName(i), root.Description(), [&root, &font, &noFigures] {
                              return RenderChartToImage(root, font, noFigures);
                          }});
    }
    start = Clock::now();
    WriteChartHtmlPage(temps, charts, QDateTime::currentDateTime(), false);
    std::printf("  HTML page of all charts: %.0f ms\n", Ms(start));
    start = Clock::now();
    const auto pages = RenderReportPages(NassiReport(board, font, noFigures, file), 72);
    std::printf("  report of all charts: %zu pages in %.0f ms\n", pages.size(), Ms(start));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    for (const int lines : {2000, 20000}) {
        const std::string file =
            folder.path().toStdString() + "/gen" + std::to_string(lines) + ".pas";
        std::ofstream(file) << UnitText(lines);
        Measure(file, "generated unit, " + std::to_string(lines) + " lines");
    }
    for (int i = 1; i < argc; ++i) {
        // A copy: the chart parse writes its file in place.
        const std::string copy =
            folder.path().toStdString() + "/corpus" + std::to_string(i) + ".pp";
        std::ifstream in(argv[i], std::ios::binary);
        std::ofstream(copy, std::ios::binary) << in.rdbuf();
        Measure(copy, argv[i]);
    }
    return 0;
}
