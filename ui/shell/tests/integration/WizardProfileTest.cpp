// The assistant's profile job in the program: the real main window, project
// manager, engine and Free Pascal on a small project; the result windows are
// a fake that records the import. Skipped without fpc.

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ui/kit/ErrorList.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WizardDialog.h"
#include "ui/shell/WizardHost.h"
#include "ui/shell/tests/integration/FpcMainWindowTest.h"
#include "ui/shell/tests/support/FakePorts.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = WK_SHELL_FIXTURES;

class WizardProfileTest : public TFpcMainWindowTest {
  protected:
    void SetUp() override {
        TFpcMainWindowTest::SetUp();
        if (IsSkipped()) return;
        fs::copy(kFixtures / "BuildRun", folder / "BuildRun", fs::copy_options::recursive);
        main->UpdateRecentFiles(dpr.string());
    }

    // Runs the speed job on the recent project through the dialog's buttons.
    void runSpeedJob() {
        TMainWizardHost host(*main, *project);
        TFrmWizard wizard(main.get(), host);
        host.Wizard = &wizard;
        wizard.NextBtn->click();
        wizard.NextBtn->click();
        wizard.LBFunctions->setCurrentRow(static_cast<int>(TWizardFunction::Speed));
        wizard.NextBtn->click();
        ASSERT_EQ(wizard.Wizard.CurrentPage, 6);
        wizard.NextBtn->click();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
    }
    bool told(const char* start) const {
        for (const auto& shown : dialogs.shown())
            if (shown.text.startsWith(start)) return true;
        return false;
    }

    const fs::path folder = temp.path().toStdString();
    const fs::path dpr = folder / "BuildRun" / "BuildRun.dpr";
};

}  // namespace

TEST_F(WizardProfileTest, TheSpeedJobInstrumentsCompilesRunsAndImports) {
    runSpeedJob();
    EXPECT_TRUE(fs::exists(folder / "BuildRun" / "BuildRun.exe"));
    EXPECT_TRUE(fs::exists(folder / "BuildRun" / "__p_.qv.1")) << "the instrumented program ran";
    EXPECT_EQ(results.ImportedFrom.size(), 1);
    EXPECT_TRUE(told("Your application will be started now."));
}

TEST_F(WizardProfileTest, AFailedCompileKeepsTheCompilersLinesAndRunsNothing) {
    // An undeclared call: the engine parses the unit, the compiler refuses it.
    const fs::path counter = folder / "BuildRun" / "Counter.pas";
    std::string text;
    {
        std::ifstream in(counter);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    text.replace(text.find("Inc(Result);"), 12, "Inc(Result); Undeclared;");
    std::ofstream(counter, std::ios::trunc) << text;

    runSpeedJob();
    bool named = false;
    for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
        named |= FrmErrors()->LBErrors->item(line)->text().contains("Counter.pas(");
    EXPECT_TRUE(named) << "the compiler's line about the unit stays listed";
    EXPECT_FALSE(fs::exists(folder / "BuildRun" / "__p_.qv.1"));
    EXPECT_TRUE(results.ImportedFrom.isEmpty());
    EXPECT_FALSE(told("Your application will be started now."));
}
