#pragma once
// The fixture of the result windows' tests: a project folder with the unit
// "Main.pas" (routine Alpha with branches 1, its body, and 2, an inner block;
// routine Beta with branch 3) and its branch-name file, and a real source
// viewer behind the fake main window.

#include <memory>

#include <QStringList>

#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"
#include "ui/runs/tests/support/FakeRunResultsHost.h"
#include "ui/runs/tests/support/FakeViewerPorts.h"

inline constexpr char kMainUnit[] =
    "unit Main;\n"
    "implementation\n"
    "procedure Alpha;\n"
    "begin __i_ (1);\n"
    "  if X then\n"
    "  begin __i_ (2);\n"
    "  __e_ (2); end;\n"
    "__e_ (1); end;\n"
    "procedure Beta;\n"
    "begin __i_ (3);\n"
    "__e_ (3); end;\n"
    "end.\n";

class TResultWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_.units = {{"Main.pas", 1, 3}};
        host_.maxHit = 3;
        WriteBytes(host_.folder.File("Main.pas"), kMainUnit);
        WriteBytes(host_.folder.File("__n_.qv"), BranchNameBytes({"Alpha", "Alpha", "Beta"}));
        viewer_ = std::make_unique<TFrmSource>(nullptr, viewerHost_, figures_, questions_);
        host_.viewer = viewer_.get();
    }

    int CaretLine() const {
        int line = -1;
        int column = -1;
        viewer_->ActiveEditor()->getCursorPosition(&line, &column);
        return line;
    }
    // The test's own look-up of the line of Main.pas that holds `text`.
    static int LineOf(const QString& text) {
        const QStringList lines = QString(kMainUnit).split('\n');
        for (int line = 0; line < lines.size(); ++line)
            if (lines[line].contains(text)) return line;
        return -1;
    }

    TFakeRunResultsHost host_;
    TFakeViewerHost viewerHost_;
    TFakeBranchFigures figures_;
    TScriptedQuestions questions_;
    std::unique_ptr<TFrmSource> viewer_;
};
