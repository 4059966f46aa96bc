// Renders each window of the shell's frame into an image in the system's
// temporary folder ("wickam-shell-shots"), so that a developer can look at them
// (under xvfb-run for the real look).

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>

#include <QLineEdit>
#include <QTabWidget>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/TernaryTree.h"
#include "shell/core/ExcludedUnits.h"
#include "shell/core/Language.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/DictionaryWindows.h"
#include "ui/shell/ExcludedUnitsDialog.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/PatternEditor.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/StatusWindow.h"

namespace {

// The error list, the monitor, the about box twice and the status window are each filled with
// sample content and saved under their own name by SaveShot.
TEST(Screenshots, EveryWindowRenders) {
    TFrmErrors errors(nullptr);
    // The first line passes 12 as its second argument and the second passes 0, so both forms of
    // message appear in the shot.
    errors.addLine("unit1.pas, 12: \"end\" instead of \"begin\" expected.", 12);
    errors.addLine("unit1.pas(34,7) Error: Identifier not found \"x\"", 0);
    SaveShot(errors, "error_list");

    TFrmMonitorBrindlewick monitor;
    monitor.MonitorLog("wickam -srv -f \"/home/dev/my unit.pas\"");
    monitor.MonitorLog("Done: wickam -srv -f \"/home/dev/my unit.pas\"");
    SaveShot(monitor, "monitor");

    QWidget owner;
    TAboutBox about(&owner);
    SaveShot(about, "about_box");
    // The same about box class, built without an owner, is saved as "splash".
    TAboutBox splash(nullptr);
    SaveShot(splash, "splash");

    TFrmLastAction status(nullptr);
    status.showLastAction("TFrmProfile.AddProfileResults");
    SaveShot(status, "status_window");
}

}  // namespace

namespace {

// Shots are saved for every options page in language 0, for each documentation tab, for every page
// again in language 1, and then for the one-page mode, the pattern editor and the dictionary
// windows.
TEST(Screenshots, OptionsPatternsAndDictionaryWindows) {
    TShellSettings settings;
    TMemorySettingsStore key;
    TFSetup setup(nullptr, settings, key, {});
    setup.Fill(TOptionsTransfer{});
    setup.show();
    for (int page = 0; page < TFSetup::kPageCount; ++page) {
        setup.PageControl1->setCurrentIndex(page);
        SaveShot(setup, QStringLiteral("options_page%1").arg(page));
    }
    // The documentation tabs are switched while the main page control stays on page 1.
    setup.PageControl1->setCurrentIndex(1);
    for (int page = 0; page < setup.DocPages->count(); ++page) {
        setup.DocPages->setCurrentIndex(page);
        SaveShot(setup, QStringLiteral("options_documentation%1").arg(page));
    }
    LanguageSwitch().setLanguage(1);
    QCoreApplication::processEvents();  // the layouts take the longer texts
    for (int page = 0; page < TFSetup::kPageCount; ++page) {
        setup.PageControl1->setCurrentIndex(page);
        SaveShot(setup, QStringLiteral("options_page%1_german").arg(page));
    }
    // Language 0 is set back here, so the one-page dialog and any later test do not inherit
    // language 1.
    LanguageSwitch().setLanguage(0);
    // A second dialog is built because ShowOnePage must be called before the dialog is shown.
    TFSetup onePage(nullptr, settings, key, {});
    onePage.Fill(TOptionsTransfer{});
    onePage.ShowOnePage(2);
    onePage.show();
    SaveShot(onePage, "options_one_page");

    TFrmDefinePatterns patterns(nullptr, BuiltInRules());
    patterns.show();
    // Row 6 is selected and applied, so the shot holds that rule's results.
    patterns.LBRules->setCurrentRow(6);
    patterns.Apply();
    SaveShot(patterns, "pattern_editor_results");

    TTernaryTree tree;
    // Each key is the lower-cased spelling and its value is the spelling as written; all five keys
    // begin with the "b" typed at 246.
    for (const char* spelling : {"begin", "BeginPaint", "Beta", "BlockRead", "BorderStyle"})
        tree.insert(LowerCase(spelling), spelling);
    TFrmEditSymbols symbols(nullptr, tree);
    symbols.show();
    symbols.EditPrefix->setText("b");
    SaveShot(symbols, "identifiers");
    TFrmLearnCases learn(nullptr, tree, {{"BEGIN", "begin"}, {"beginpaint", "BeginPaint"}});
    learn.show();
    SaveShot(learn, "identifier_scan_results");
    TFrmExcludeUnits exclude(nullptr, DefaultExcludedUnits());
    exclude.show();
    SaveShot(exclude, "excluded_units");
}

}  // namespace
