// How the source viewer copes with long instrumented units: opens a unit of
// 50,000 lines (and one of 5,000) with its gutter marks and times the opening
// (goal: under 1 s), then the status line's update at caret places spread
// over each unit (goal: on the long unit at most 2 times the time on the
// short one).
//
// Usage: source_open [lines]   (default 50000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"

namespace {

// The whole unit is branches 1 .. n, every branch with data.
class TAllFigures : public IBranchFigures {
  public:
    bool Exists() const override { return true; }
    bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) override {
        hits = branch % 3;
        timeMs = branch;
        return true;
    }
};

class TProjectHost : public TNoSourceViewerHost {
  public:
    std::pair<std::int32_t, std::int32_t> GetBranchRange(const std::string&) override {
        return {1, last};
    }
    std::int32_t last = 0;
};

class TNoQuestions : public ISourceQuestions {
  public:
    TSaveAnswer AskSave(QWidget*, const QString&, const QString&) override {
        return TSaveAnswer::No;
    }
    TReloadAnswer AskReload(QWidget*, const QString&, bool) override { return TReloadAnswer::No; }
};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A unit of routines of 10 lines, each with a body and an inner block.
std::int32_t WriteUnit(const QString& path, int lines) {
    QByteArray text = "unit Long;\ninterface\nimplementation\n";
    std::int32_t branch = 0;
    for (int written = 3; written + 10 < lines; written += 10) {
        const int body = ++branch;
        const int inner = ++branch;
        text += "procedure P" + QByteArray::number(body) + ";\n";
        text += "begin __i_ (" + QByteArray::number(body) + ");\n  A;\n  if B then\n";
        text += "  begin __i_ (" + QByteArray::number(inner) + ");\n    C;\n";
        text += "  __e_ (" + QByteArray::number(inner) + "); end;\n  D;\n";
        text += "__e_ (" + QByteArray::number(body) + "); end;\n\n";
    }
    text += "end.\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return branch;
}

struct TFigures {
    double open = 0;
    double perUpdate = 0;
};

TFigures Measure(const QTemporaryDir& folder, int lines) {
    const QString path = folder.filePath(QStringLiteral("Long%1.pas").arg(lines));
    TProjectHost host;
    host.last = WriteUnit(path, lines);
    TAllFigures figures;
    TNoQuestions questions;
    TFrmSource viewer(nullptr, host, figures, questions);
    TFigures result;
    result.open = Seconds([&] { viewer.ShowFile(path.toStdString()); });
    TMyRichEdit* editor = viewer.ActiveEditor();
    constexpr int kUpdates = 2000;
    const double total = Seconds([&] {
        for (int i = 0; i < kUpdates; ++i) {
            editor->setCursorPosition(static_cast<int>((static_cast<long long>(i) * 7919) % lines),
                                      2);
            viewer.UpdateStatus(editor);
        }
    });
    result.perUpdate = total / kUpdates;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir folder;
    const TFigures small = Measure(folder, lines / 10);
    const TFigures large = Measure(folder, lines);
    std::printf("open with marks: %d lines %.3f s, %d lines %.3f s (goal: under 1 s)\n", lines / 10,
                small.open, lines, large.open);
    std::printf(
        "status update: %.1f us at %d lines, %.1f us at %d lines: ratio %.2f (goal: at most 2)\n",
        small.perUpdate * 1e6, lines / 10, large.perUpdate * 1e6, lines,
        large.perUpdate / small.perUpdate);
    return 0;
}
