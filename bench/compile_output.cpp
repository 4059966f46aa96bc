// The compiler's output into the error list: 100,000 compiler-style lines,
// written by a child program and captured through the process runner, go
// through the main window's character event into the error list (offscreen).
// The same output into a sink that does nothing gives the runner's own cost;
// the program prints both rates and their ratio (goal: at most 2). Each figure
// is the best of three runs.

#include <chrono>
#include <cstdio>
#include <fstream>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "runs/RunProcess.h"
#include "ui/kit/ErrorList.h"
#include "ui/shell/MainWindow.h"

namespace {

constexpr int kLines = 100000;

// Runs "cat" on `file` with capture, every character to `sink`; seconds.
template <typename Sink>
double capture(const QString& file, Sink sink) {
    TRunProcess runner;
    runner.Program = "cat";
    runner.Arguments = {file};
    runner.UseWait = true;
    runner.UseShow = -2;
    runner.OnRedirectChar = sink;
    runner.OnTaskSwitch = [] {
        QCoreApplication::processEvents();
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    runner.Execute();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // The main window reads and writes its settings: keep the user's own apart.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString output = home.filePath("compiler.txt");
    {
        std::ofstream out(output.toStdString(), std::ios::binary);
        for (int line = 0; line < kLines; ++line)
            out << "/home/user/project/Unit" << line % 97 << ".pas(" << line << ",12) Warning: "
                << "Local variable \"Index\" does not seem to be initialized\n";
    }
    TFrmMainWickamNormal window;
    double nothing = 1e9;
    double errorList = 1e9;
    long long bytes = 0;
    for (int round = 0; round < 3; ++round) {
        bytes = 0;
        nothing = std::min(nothing, capture(output, [&bytes](char) { ++bytes; }));
        FrmErrors()->clear();
        errorList = std::min(
            errorList, capture(output, [&window](char ch) { window.CompilerCharReceived(ch); }));
        window.FinishCompilerOutput();
    }
    const int listed = FrmErrors()->LBErrors->count();
    std::printf("lines: %d (listed %d), %.1f MB\n", kLines, listed, bytes / 1e6);
    std::printf("do-nothing sink: %.3f s, %.0f lines/s\n", nothing, kLines / nothing);
    std::printf("error list:      %.3f s, %.0f lines/s\n", errorList, kLines / errorList);
    std::printf("ratio: %.2f (goal: at most 2)\n", errorList / nothing);
    return listed == kLines ? 0 : 1;
}
