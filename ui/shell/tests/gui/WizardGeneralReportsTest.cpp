// The assistant's general-reports job in the program as start-up wires it:
// the real main window and project manager, the view windows and run windows
// attached by their attachers, and the project database on a fresh data
// folder. On a small project with one bug, the uses diagram, the projects
// overview and the bug details open one after the other in the print
// preview, each for the assistant's project, and the assistant closes.

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "database/BugEditor.h"
#include "engine/tests/support/EngineTestKit.h"
#include "ui/database/BugsWindow.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/ViewWindowsAdapters.h"
#include "ui/shell/WizardDialog.h"
#include "ui/shell/WizardHost.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"
#include "ui/views/tests/PreviewCatcher.h"
#include "ui/views/tests/ReportTextsOf.h"

namespace {

const char* const kAlpha =
    "unit Alpha;\n\ninterface\n\nprocedure Run;\n\nimplementation\n\n"
    "procedure Run;\nbegin\nend;\n\nend.\n";
const char* const kBeta =
    "unit Beta;\n\ninterface\n\nuses\n  Alpha;\n\nimplementation\n\n"
    "procedure Walk;\nbegin\n  Run;\nend;\n\nend.\n";
const char* const kProject = "program Gamma;\n\nuses\n  Alpha,\n  Beta;\n\nbegin\nend.\n";
const char* const kBug = "Walking stops too early";

class WizardGeneralReportsTest : public ::testing::Test {
  protected:
    WizardGeneralReportsTest() {
        SetToolWindowOwner(main.get());
        main->PasPPrint1.Options.OverwritePAS = true;
        main->AttachProjectManager(project);
        AttachViewWindows(*main, AttachRunWindows(*main, *project));
        database.Attach(*main);
        WriteTextFile(folder / "alpha.pas", kAlpha);
        WriteTextFile(folder / "beta.pas", kBeta);
        WriteTextFile(dpr, kProject);
    }
    ~WizardGeneralReportsTest() override {
        database.Detach();
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    // Opens the project, which joins the project database, and files a bug for it.
    void fileBug() {
        dialogs.answerQuestion(true);
        main->LoadSourceFile(dpr);
        TFrmDBBugs& bugs = *database.FrmDBBugs();
        bugs.BtnAddClick();
        bugs.Editor().SetField("Description", std::string(kBug));
        bugs.BtnPostClk();
    }
    // Chooses the general reports for the recent project and finishes.
    void runReportsJob() {
        TMainWizardHost host(*main, *project);
        TFrmWizard wizard(main.get(), host);
        host.Wizard = &wizard;
        wizard.NextBtn->click();
        ASSERT_EQ(wizard.Wizard.Projects.front(), dpr);
        wizard.NextBtn->click();
        wizard.LBFunctions->setCurrentRow(static_cast<int>(TWizardFunction::Reports));
        wizard.NextBtn->click();
        wizard.NextBtn->click();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
    }
    std::string pdf(int report) const {
        return folder / ("report" + std::to_string(report) + ".pdf");
    }

    TFreshSettings settings;
    TTempFolder folder;
    const std::string dpr = folder / "gamma.dpr";
    TScopedDictionary dictionary;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* project = ProjectWindowFor(*main);
    TProjectDatabase database{QString::fromStdString(folder / "data"), false};
};

TEST_F(WizardGeneralReportsTest, TheThreeReportsOpenOneAfterTheOtherForTheProject) {
    fileBug();
    int shot = 0;
    const QStringList titles =
        CatchPreviews([this] { runReportsJob(); }, [this](int report) { return pdf(report); },
                      [&shot](QPrintPreviewDialog& preview) {
                          preview.resize(1000, 740);
                          SaveShot(preview, "wizard-report-" + QString::number(shot++));
                      });
    ASSERT_EQ(titles.size(), 3) << titles.join(" | ").toStdString();
    EXPECT_EQ(titles[0].toStdString(), "Project gamma.dpr - Unit Overview");
    EXPECT_EQ(titles[1].toStdString(), "Project gamma.dpr - Overview");
    EXPECT_EQ(titles[2].toStdString(), "Project gamma.dpr - Bug/ Features Details");
    EXPECT_FALSE(project->isVisible());

    // What each preview showed, read back by poppler from its printed page.
    const std::vector<std::vector<const char*>> shown = {
        {"Unit Overview:", "gamma.dpr", "Alpha", "Beta"},
        {"Project gamma.dpr - Overview", "alpha.pas", "beta.pas"},
        {"Project gamma.dpr - Bug/ Features Details", kBug},
    };
    for (int report = 0; report < 3; ++report) {
        const std::optional<QString> text = PdfText(pdf(report));
        if (!text) GTEST_SKIP() << "pdftotext is missing";
        for (const char* part : shown[static_cast<std::size_t>(report)])
            EXPECT_TRUE(text->contains(part, Qt::CaseInsensitive)) << report << ": " << part << "\n"
                                                                   << text->toStdString();
    }
}

}  // namespace
