#pragma once
// The main window with the real project manager attached, fresh settings,
// scripted dialogs, a fake source viewer to attach and a temporary folder for
// the files a test writes: the common ground of the tests that drive the main
// window with its engine.

#include <memory>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "shell/core/Language.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/support/FakePorts.h"

class TMainWindowFixture : public ::testing::Test {
  protected:
    TMainWindowFixture() {
        // The units are instrumented in place, as a project is profiled.
        main->PasPPrint1.Options.OverwritePAS = true;
        main->AttachProjectManager(project);
    }
    // The main window goes before the fakes it was given; the language a test
    // chose does not reach the next one.
    ~TMainWindowFixture() override {
        main.reset();
        LanguageSwitch().setLanguage(0);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString write(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(content);
        return file.fileName();
    }

    TFreshSettings settings;
    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    TFakeSourceViewer viewer;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    // Owned by the main window, which deletes it before its engine.
    TFrmProject* project = new TFrmProject(main.get(), main->PasPPrint1, {});
};
