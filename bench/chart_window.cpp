// Chart-window figures: generated units (about 25 lines a routine, every
// statement kind, deep nesting, continuation charts) of 5 000, 20 000 and
// 50 000 lines in one run, one routine of 2 000, 8 000 and 32 000 statements
// (its chart parse only: a single chart that long is built in one sequence),
// and optionally units named on the command line.
// Per unit: the chart parse, the first chart painted, all charts selected and
// painted, the HTML page and the chart report saved as PDF (the report's pages
// also as images, one at a time), each with the peak memory it reached; then
// the ratios of the times between the sizes, which stay near the ratio of
// the lines for work that grows linearly. Goals: a 50 000-line unit charted
// in under 2 s, its HTML page under 5 s, the report under 300 MB. Prints
// figures only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>

#include "engine/PasPPrint.h"
#include "engine/TempFactory.h"
#include "reports/ReportOutput.h"
#include "ui/views/NassiReport.h"
#include "views/BranchInfo.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartHtmlPage.h"
#include "views/ChartImage.h"
#include "views/CompoundBlock.h"
#include "views/QtChartCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Processor time of the whole process (user and system), in ms: on a busy
// machine the wall-clock time is partly waiting.
double ProcessorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Starts a new peak of the resident memory (Linux: writing 5 to clear_refs).
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last reset, in MB.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Times of one unit by step, for the ratios.
using TStepTimes = std::map<std::string, double>;

// Runs `step`, prints its wall-clock and processor time and peak memory
// under `name` and records the processor time, which the ratios compare.
template <class Step>
void Timed(TStepTimes& times, const std::string& name, Step step) {
    ResetPeakMemory();
    const auto start = Clock::now();
    const double processorStart = ProcessorMs();
    const std::string detail = step();
    const double ms = Ms(start);
    const double processorMs = ProcessorMs() - processorStart;
    times[name] = processorMs;
    std::printf("  %-22s %9.0f ms (processor %7.0f ms)  peak %6.0f MB  %s\n", name.c_str(), ms,
                processorMs, PeakMemoryMb(), detail.c_str());
    std::fflush(stdout);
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

// One routine of `statements` plain statements with an if every tenth.
std::string LongRoutineUnitText(int statements) {
    std::string text = "unit Long;\n\ninterface\n\nimplementation\n\nprocedure Big;\nbegin\n";
    for (int n = 0; n < statements; ++n) {
        const std::string id = std::to_string(n);
        text += n % 10 == 0 ? "  if i > " + id + " then Up(i) else Down(i);\n"
                            : "  i := i + " + id + ";\n";
    }
    return text + "end;\n\nend.\n";
}

QFont ChartFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// The board of a chart window 1000 pixels wide, measuring with its font.
struct TWindowBoard {
    const QFont Font = ChartFont();
    QImage Surface{1000, 800, QImage::Format_RGB32};
    TQtChartCanvas Canvas{Font, &Surface};
    TChartBoard Board{Canvas, 1000};
};

// The charts of `file` on `board` as the chart window builds them, timed.
void TimedChartParse(TStepTimes& times, const std::string& file, TChartBoard& board) {
    TChartBuilder builder(board);
    TPasPPrint engine;
    engine.Options.OverwritePAS = true;
    engine.InstrumentAction = tia_structo;
    engine.Charts = &builder;
    engine.SetFileName(file);
    Timed(times, "chart parse", [&] {
        const bool parsed = engine.ParserExecute();
        return std::to_string(board.ChartCount()) + " charts" + (parsed ? "" : " (parse failed)");
    });
}

TStepTimes Measure(const std::string& file, const std::string& label) {
    TWindowBoard window;
    TChartBoard& board = window.Board;
    const QFont& font = window.Font;
    const IBranchInfo noFigures;
    TStepTimes times;

    std::printf("%s\n", label.c_str());
    TimedChartParse(times, file, board);
    if (board.ChartCount() == 0) return times;
    Timed(times, "first chart painted", [&] {
        RenderChartToImage(board.Chart(0), font, noFigures);
        return std::string("(after the parse)");
    });
    std::vector<double> perChart;
    Timed(times, "all charts painted", [&] {
        for (std::size_t i = 0; i < board.ChartCount(); ++i) {
            const auto start = Clock::now();
            board.Chart(i).SetWidth(1000);
            RenderChartToImage(board.Chart(i), font, noFigures);
            perChart.push_back(Ms(start));
        }
        std::sort(perChart.begin(), perChart.end());
        char detail[80];
        std::snprintf(detail, sizeof detail, "median %.2f ms, worst %.2f ms",
                      perChart[perChart.size() / 2], perChart.back());
        return std::string(detail);
    });

    TTempFactory temps;
    std::vector<THtmlChart> charts;
    for (std::size_t i = 0; i < board.ChartCount(); ++i) {
        TCompoundBlock& root = board.Chart(i);
        charts.push_back({board.ChartName(i), root.Description(), [&root, &font, &noFigures] {
                              return RenderChartToImage(root, font, noFigures);
                          }});
    }
    Timed(times, "HTML page", [&] {
        WriteChartHtmlPage(temps, charts, QDateTime::currentDateTime(), false);
        return std::string();
    });
    const TReport report = NassiReport(board, font, noFigures, file);
    Timed(times, "report as PDF", [&] {
        const std::string pdf = temps.TempFile(".pdf");
        const bool saved =
            SaveReportPdf(report, QString::fromStdString(pdf)) == TReportOutcome::Done;
        return saved ? std::string() : std::string("(not written)");
    });
    Timed(times, "report page images", [&] {
        const int pages = ForEachReportPage(report, 72, [](const QImage&) {});
        return std::to_string(pages) + " pages at 72 dpi";
    });
    return times;
}

TStepTimes MeasureLongRoutine(const std::string& file, const std::string& label) {
    TWindowBoard window;
    TStepTimes times;
    std::printf("%s\n", label.c_str());
    TimedChartParse(times, file, window.Board);
    return times;
}

// The processor-time ratios of each size's steps to the size before.
void PrintRatios(const int* sizes, const std::vector<TStepTimes>& measured, const char* unit) {
    std::printf("processor-time ratios (linear growth: the ratio of the %s)\n", unit);
    for (std::size_t i = 1; i < measured.size(); ++i) {
        std::printf("  %d / %d %s (%.1f):", sizes[i], sizes[i - 1], unit,
                    static_cast<double>(sizes[i]) / sizes[i - 1]);
        for (const auto& [step, ms] : measured[i]) {
            const auto before = measured[i - 1].find(step);
            if (before != measured[i - 1].end() && before->second > 0)
                std::printf("  %s %.1f", step.c_str(), ms / before->second);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const auto writeUnit = [&folder](const std::string& name, const std::string& text) {
        const std::string file = folder.path().toStdString() + "/" + name + ".pas";
        std::ofstream(file) << text;
        return file;
    };
    const int sizes[] = {5000, 20000, 50000};
    std::vector<TStepTimes> generated;
    for (const int lines : sizes)
        generated.push_back(Measure(writeUnit("gen" + std::to_string(lines), UnitText(lines)),
                                    "generated unit, " + std::to_string(lines) + " lines"));
    PrintRatios(sizes, generated, "lines");
    const int statementCounts[] = {2000, 8000, 32000};
    std::vector<TStepTimes> longRoutines;
    for (const int statements : statementCounts)
        longRoutines.push_back(MeasureLongRoutine(
            writeUnit("long" + std::to_string(statements), LongRoutineUnitText(statements)),
            "one routine of " + std::to_string(statements) + " statements"));
    PrintRatios(statementCounts, longRoutines, "statements");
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
