#pragma once
// The real main window with its project manager, the real engine (sources
// overwritten in place) and the Free Pascal compiler; the source viewer and
// the result windows are fakes that record what they are handed. Skipped
// without fpc. What a build changes process-wide (compiler switches, output
// folders, run parameters) is put back afterwards.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/scanner/CompilerSymbols.h"
#include "runs/RunParameters.h"
#include "shell/core/OutputFolders.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/support/FakePorts.h"

class TFpcMainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("fpc").isEmpty())
            GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        QFile::remove(QSettings("quorvan", "wickam").fileName());
        main = std::make_unique<TFrmMainWickamNormal>();
        project = new TFrmProject(main.get(), main->PasPPrint1, {});
        main->AttachProjectManager(project);
        main->SetSourceViewer(&viewer);
        main->SetResultWindows(&results);
        main->PasPPrint1.Options.OverwritePAS = true;
        main->Settings.CompilerPath = "fpc";
        savedSwitches = GetOnOptionLetters();
    }
    void TearDown() override {
        main.reset();
        SetCompilerOptionFlags(savedSwitches);
        ExeDir.clear();
        DcuDir.clear();
        RunParameters.clear();
    }

    QTemporaryDir temp;
    TScriptedDialogs dialogs;
    TFakeSourceViewer viewer;
    TFakeResultWindows results;
    std::unique_ptr<TFrmMainWickamNormal> main;
    TFrmProject* project = nullptr;

  private:
    std::string savedSwitches;
};
