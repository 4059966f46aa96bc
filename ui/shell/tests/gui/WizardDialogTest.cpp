// The assistant's dialog on the offscreen platform over a host that plays the
// main window and the project manager: pages, lists, buttons and the job that
// closes it; its entry through File > Assistant and "-w".

#include <algorithm>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WizardDialog.h"

namespace {

// A host playing main window and project manager: the calls a test checks are written to Calls in
// order as short strings, and the rest do nothing. Recent feeds the projects page, FileExists asks
// the disk, and ResolveUnitFile prefixes "/p/" so the loaded unit can be recognised.
class TChartsHost : public IWizardHost {
  public:
    std::vector<std::string> RecentFiles() const override { return Recent; }
    bool FileExists(const std::string& file) const override {
        return QFile::exists(QString::fromStdString(file));
    }
    void LoadSourceFile(const std::string& file) override { Calls.push_back("load " + file); }
    void ProcessEvents() override {}
    void HideWizard() override { Calls.push_back("hide wizard"); }
    bool ConfirmStringScan() override { return false; }
    void OpenOptions(int page) override { Calls.push_back("options " + std::to_string(page)); }
    void SelectAllUnits() override {}
    void FormatUnits() override {}
    void DeInstrumentUnits() override {}
    void InstrumentUnits() override {}
    void ScanStrings() override {}
    bool ProjectBusy() const override { return false; }
    // Of these two rows only Main.pas reaches the units list, as the first test checks; the name
    // in parentheses is left out.
    std::vector<std::string> ProjectRows() const override { return {"(Gone.pas)", "Main.pas"}; }
    std::string ResolveUnitFile(const std::string& unit) const override { return "/p/" + unit; }
    void HideProjectManager() override {}
    bool Compile() override { return false; }
    void TellRun() override {}
    void Run() override {}
    TWizardRect MainWindowFrame() const override { return {}; }
    TWizardRect Screen() const override { return {}; }
    void MoveMainWindowTo(int, int) override {}
    void PlaceCoverageWindow(const TWizardRect&) override {}
    void CloseCoverageWindow() override {}
    void PlaceProfileWindow(const TWizardRect&) override {}
    void ShowStructureCharts() override { Calls.push_back("charts"); }
    void ShowUsesDiagram() override {}
    void ShowProjectsOverview() override {}
    void ShowBugDetails() override {}

    std::vector<std::string> Recent;
    std::vector<std::string> Calls;
};

}  // namespace

TEST(WizardDialog, LeadsFromTheWelcomePageToTheChartsOfAUnit) {
    QTemporaryDir folder;
    // An empty Demo.dpr on disk, so FileExists holds for the one recent project.
    const QString project = QDir(folder.path()).filePath("Demo.dpr");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TChartsHost host;
    host.Recent = {project.toStdString()};
    TFrmWizard wizard(nullptr, host);
    wizard.show();
    EXPECT_EQ(wizard.Pages->currentIndex(), 0);
    EXPECT_FALSE(wizard.BackBtn->isEnabled());
    EXPECT_EQ(wizard.NextBtn->text(), "&Next >");
    SaveShot(wizard, "wizard-welcome");

    wizard.NextBtn->click();
    // The one recent project becomes the only row, and its second column is filled in.
    ASSERT_EQ(wizard.LVProjects->topLevelItemCount(), 1);
    EXPECT_EQ(wizard.LVProjects->topLevelItem(0)->text(0), project);
    EXPECT_FALSE(wizard.LVProjects->topLevelItem(0)->text(1).isEmpty());
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    SaveShot(wizard, "wizard-projects");

    wizard.NextBtn->click();
    // Next stays off until a function is picked; row 3 is the one that ends in the structure
    // charts.
    EXPECT_EQ(wizard.LBFunctions->count(), 6);
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
    wizard.LBFunctions->setCurrentRow(3);
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    SaveShot(wizard, "wizard-functions");

    wizard.NextBtn->click();
    EXPECT_EQ(wizard.NextBtn->text(), "&Finish!");
    ASSERT_EQ(wizard.LBUnits->count(), 1);
    EXPECT_EQ(wizard.LBUnits->item(0)->text(), "Main.pas");
    // Back returns to page 4, the function list; the two Next clicks below then reach the units
    // page again and press Finish.
    wizard.BackBtn->click();
    EXPECT_EQ(wizard.Wizard.CurrentPage, 4);
    wizard.NextBtn->click();
    wizard.NextBtn->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(host.Calls.back(), "charts");
    // The unit is loaded as resolved, /p/Main.pas, just before the charts are shown.
    EXPECT_EQ(host.Calls.at(host.Calls.size() - 2), "load /p/Main.pas");
}

TEST(WizardDialog, ReviewButtonsOpenTheirOptionsPagesAndSearchAddsAProject) {
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath("Found.dpr");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TChartsHost host;
    TScriptedDialogs dialogs;
    TFrmWizard wizard(nullptr, host);
    // With no recent projects the projects page offers nothing, so Next stays off until the search
    // adds the scripted file.
    wizard.NextBtn->click();
    EXPECT_FALSE(wizard.NextBtn->isEnabled()) << "no recent project";
    dialogs.answerFile(project);
    wizard.SearchBtn->click();
    EXPECT_EQ(wizard.LVProjects->topLevelItem(0)->text(0), project);
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    wizard.NextBtn->click();
    // Function 0 leads to the page with the format and documentation buttons, which open options
    // pages 0 and 1; going back and picking function 5 adds no call, since Calls must hold exactly
    // these two.
    wizard.LBFunctions->setCurrentRow(0);
    wizard.NextBtn->click();
    wizard.BtnFormat->click();
    wizard.BtnDoc->click();
    wizard.BackBtn->click();
    wizard.LBFunctions->setCurrentRow(5);
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"options 0", "options 1"}));
}

TEST(WizardDialog, TheMenuItemAndDashWRunTheAssistantWithTheEngineCommandsOff) {
    TFrmMainWickamNormal main;
    // Without an Assistant callback the command answers with a non-empty message.
    EXPECT_FALSE(main.Run(TShellCommand::Assistant, {}).empty()) << "not available without it";
    int runs = 0;
    bool engineItemEnabledInside = true;
    main.Assistant = [&] {
        ++runs;
        engineItemEnabledInside = main.Menu.item("Assistant1")->isEnabled();
    };
    // The menu item's state is worked out here, after the callback is set.
    main.UpdateMenuState();
    ASSERT_TRUE(main.Menu.item("Assistant1")->isEnabled());
    main.Menu.item("Assistant1")->trigger();
    EXPECT_EQ(main.Run(TShellCommand::Assistant, {}), "");
    // The menu item and the command each ran it once; inside the run the item was off, and
    // afterwards it is on again.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(engineItemEnabledInside);
    EXPECT_TRUE(main.Menu.item("Assistant1")->isEnabled());
}

namespace {

// A wizard on the formatting page (5) of a project of `folder`.
struct TWizardOnFormatPage {
    // Writes an empty Demo.dpr as the one recent project; from the start, three Next clicks with
    // function 0 chosen on page 4 reach page 5.
    explicit TWizardOnFormatPage(const QTemporaryDir& folder) {
        const QString project = QDir(folder.path()).filePath("Demo.dpr");
        QFile file(project);
        file.open(QIODevice::WriteOnly);
        host.Recent = {project.toStdString()};
    }
    TChartsHost host;
};

// The mnemonics of the visible buttons of `wizard`, those shared by two.
QStringList SharedMnemonics(const TFrmWizard& wizard) {
    // Hidden buttons are skipped, since buttons of other pages stay in the dialog; each repeat of
    // a key after its first use is listed with its button's text.
    QStringList seen;
    QStringList shared;
    for (const QPushButton* button : wizard.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        const QString key = QKeySequence::mnemonic(button->text()).toString();
        if (key.isEmpty()) continue;
        if (seen.contains(key)) shared << key + " (" + button->text() + ")";
        seen << key;
    }
    return shared;
}

}  // namespace

// Every page's buttons have Alt keys of their own: on the formatting page
// Alt+F is "&Finish!", which starts the job and closes the assistant.
TEST(WizardDialog, EachPagesAltKeysAreItsOwnAndAltFFinishes) {
    QTemporaryDir folder;
    TWizardOnFormatPage made(folder);
    TFrmWizard wizard(nullptr, made.host);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard, 30000));
    // Reports, with the page number, every key that two visible buttons of the present page share.
    const auto pageHasOwnKeys = [&wizard] {
        const QStringList shared = SharedMnemonics(wizard);
        EXPECT_TRUE(shared.isEmpty())
            << "page " << wizard.Wizard.CurrentPage << ": " << shared.join(", ").toStdString();
    };
    pageHasOwnKeys();
    wizard.NextBtn->click();
    pageHasOwnKeys();
    wizard.NextBtn->click();
    wizard.LBFunctions->setCurrentRow(0);
    wizard.NextBtn->click();
    ASSERT_EQ(wizard.Wizard.CurrentPage, 5);
    pageHasOwnKeys();
    // Alt+F goes to whatever has the focus, as a user's key would.
    QTest::keyClick(wizard.focusWidget(), Qt::Key_F, Qt::AltModifier);
    // A mnemonic clicks its button the animated way, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&wizard] { return wizard.result() == QDialog::Accepted; }, 30000));
    // "hide wizard" shows that the finishing job ran; no "options 0" shows that Alt+F did not
    // reach the format button, which opens that page.
    EXPECT_TRUE(std::find(made.host.Calls.begin(), made.host.Calls.end(), "hide wizard") !=
                made.host.Calls.end());
    EXPECT_TRUE(std::find(made.host.Calls.begin(), made.host.Calls.end(), "options 0") ==
                made.host.Calls.end())
        << "not the formatting options";
}

// Escape closes the assistant as Cancel does, whichever control has the focus.
TEST(WizardDialog, EscapeClosesOnEveryPage) {
    QTemporaryDir folder;
    // A fresh wizard for each page; on page 4 a function must be chosen before Next goes on.
    for (int page : {2, 3, 4, 5}) {
        TWizardOnFormatPage made(folder);
        TFrmWizard wizard(nullptr, made.host);
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard, 30000));
        while (wizard.Wizard.CurrentPage < page) {
            if (wizard.Wizard.CurrentPage == 4) wizard.LBFunctions->setCurrentRow(0);
            wizard.NextBtn->click();
        }
        // Without a focused widget the key goes to the dialog itself.
        QWidget* focus = wizard.focusWidget() ? wizard.focusWidget() : &wizard;
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(wizard.isVisible()) << "page " << page;
        EXPECT_EQ(wizard.result(), QDialog::Rejected) << "page " << page;
        // Nothing recorded at all, not even hiding the wizard: Escape starts no job.
        EXPECT_TRUE(made.host.Calls.empty()) << "page " << page << ": nothing started";
    }
}
