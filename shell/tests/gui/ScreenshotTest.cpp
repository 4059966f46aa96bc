// Renders each window of the shell's frame into an image in the system's
// temporary folder ("wickam-shell-shots"), so that a developer can look at them
// (under xvfb-run for the real look).

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>

#include <QLineEdit>
#include <QTabWidget>

#include "AboutBox.h"
#include "CodePatternRules.h"
#include "DictionaryWindows.h"
#include "ErrorList.h"
#include "ExcludedUnits.h"
#include "ExcludedUnitsDialog.h"
#include "Language.h"
#include "MonitorWindow.h"
#include "PatternEditor.h"
#include "SetupDialog.h"
#include "StatusWindow.h"
#include "TernaryTree.h"
#include "Trace.h"
#include "Utilities.h"

namespace {

// Each shot overwrites the file of the same name in one fixed folder; a failing ASSERT here ends
// only this helper call, not the calling test.
void saveShot(QWidget& window, const QString& name) {
    const QString folder = QDir::temp().filePath("wickam-shell-shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // grab() renders the widget into a pixmap whether or not it has been shown.
    const QPixmap shot = window.grab();
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

TEST(Screenshots, EveryWindowRenders) {
    TFrmErrors errors(nullptr);
    // One engine-style line with an attached line number and one compiler-style line with 0, so
    // both message forms appear in the picture.
    errors.addLine("unit1.pas, 12: \"end\" instead of \"begin\" expected.", 12);
    errors.addLine("unit1.pas(34,7) Error: Identifier not found \"x\"", 0);
    saveShot(errors, "error_list");

    TFrmMonitorBrindlewick monitor;
    // A command and its matching "Done:" line, with a quoted path that holds a blank.
    monitor.MonitorLog("wickam -srv -f \"/home/dev/my unit.pas\"");
    monitor.MonitorLog("Done: wickam -srv -f \"/home/dev/my unit.pas\"");
    saveShot(monitor, "monitor");

    // The about box is rendered once with an owner widget and once with nullptr, the latter saved
    // as the splash picture.
    QWidget owner;
    TAboutBox about(&owner);
    saveShot(about, "about_box");
    TAboutBox splash(nullptr);
    saveShot(splash, "splash");

    TFrmLastAction status(nullptr);
    status.showLastAction("TFrmProfile.AddProfileResults");
    saveShot(status, "status_window");
}

}  // namespace

namespace {

TEST(Screenshots, OptionsPatternsAndDictionaryWindows) {
    TShellSettings settings;
    TMemorySettingsStore key;
    TFSetup setup(nullptr, settings, key, {});
    setup.Fill(TOptionsTransfer{});
    setup.show();
    // Each page of the options dialog is made current before its shot, since the tab widget shows
    // only the current page.
    for (int page = 0; page < TFSetup::kPageCount; ++page) {
        setup.PageControl1->setCurrentIndex(page);
        saveShot(setup, QStringLiteral("options_page%1").arg(page));
    }
    setup.PageControl1->setCurrentIndex(1);
    // Page 1 holds the nested documentation tabs, and each of them is shot in turn.
    for (int page = 0; page < setup.DocPages->count(); ++page) {
        setup.DocPages->setCurrentIndex(page);
        saveShot(setup, QStringLiteral("options_documentation%1").arg(page));
    }
    // Language 1 is German (kGerman), so the same pages are shot again with German texts.
    LanguageSwitch().setLanguage(1);
    QCoreApplication::processEvents();  // the layouts take the longer texts
    for (int page = 0; page < TFSetup::kPageCount; ++page) {
        setup.PageControl1->setCurrentIndex(page);
        saveShot(setup, QStringLiteral("options_page%1_german").arg(page));
    }
    // Language 0 is restored before the remaining windows are built, so their shots stay in
    // English.
    LanguageSwitch().setLanguage(0);
    TFSetup onePage(nullptr, settings, key, {});
    onePage.Fill(TOptionsTransfer{});
    // The one-page dialog is filled like the full one, then narrowed to page 2 before it is shown.
    onePage.ShowOnePage(2);
    onePage.show();
    saveShot(onePage, "options_one_page");

    TFrmDefinePatterns patterns(nullptr, BuiltInRules());
    patterns.show();
    // Selects the rule in row 6 and runs Apply, so the result list has content for the picture.
    patterns.LBRules->setCurrentRow(6);
    patterns.Apply();
    saveShot(patterns, "pattern_editor_results");

    TTernaryTree tree;
    // Each key is the lower-case spelling and Value keeps the original one; all five keys begin
    // with "b", the prefix typed below.
    for (const char* spelling : {"begin", "BeginPaint", "Beta", "BlockRead", "BorderStyle"})
        tree.Insert(LowerCase(spelling)).Value = spelling;
    TFrmEditSymbols symbols(nullptr, tree);
    symbols.show();
    symbols.EditPrefix->setText("b");
    saveShot(symbols, "identifiers");
    // Two pairs with differing case fill the scan-result list.
    TFrmLearnCases learn(nullptr, tree, {{"BEGIN", "begin"}, {"beginpaint", "BeginPaint"}});
    learn.show();
    saveShot(learn, "identifier_scan_results");
    TFrmExcludeUnits exclude(nullptr, DefaultExcludedUnits());
    exclude.show();
    saveShot(exclude, "excluded_units");
}

}  // namespace
