/*
 * Checks that switching the language through LanguageSwitch() retitles windows that are already
 * open, that windows built later start in the current language, and that Qt's own dialogs follow
 * it as well. Each window's word list is also applied for every language and must report nothing.
 * TearDown sets English back so that a failing test cannot leave German behind for the next one.
 * Modal Qt boxes are read from a zero-delay timer, because exec() blocks until the box closes.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "shell/core/Language.h"
#include "shell/core/WordList.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/StatusWindow.h"

namespace {

class LanguageSwitchWindows : public ::testing::Test {
  protected:
    void TearDown() override { LanguageSwitch().setLanguage(kEnglish); }
};

TEST_F(LanguageSwitchWindows, OpenWindowsChangeAtOnceAndLaterOnesComeUpInGerman) {
    // Only errors is shown; monitor and about stay hidden, so the retitle has to reach hidden
    // windows too.
    TFrmErrors errors(nullptr);
    TFrmMonitorBrindlewick monitor;
    QWidget owner;
    TAboutBox about(&owner);
    errors.show();
    LanguageSwitch().setLanguage(kGerman);
    EXPECT_EQ(errors.windowTitle(), "Compiler-Ausgabe");
    EXPECT_EQ(monitor.windowTitle(), "Brindlewick Server-Monitor, Version 2.99.20");
    EXPECT_EQ(monitor.findChild<QPushButton*>("BtnClose")->text(), "Beenden");
    EXPECT_EQ(about.windowTitle(), QString("Über Brindlewick"));

    // Built after the switch, so its German title comes from construction and not from the switch.
    TFrmErrors later(nullptr);
    EXPECT_EQ(later.windowTitle(), "Compiler-Ausgabe");
    LanguageSwitch().setLanguage(kEnglish);
    EXPECT_EQ(later.windowTitle(), "Compiler Output");
    EXPECT_EQ(about.windowTitle(), "About Brindlewick");
}

TEST_F(LanguageSwitchWindows, EveryWordListNamesOnlyComponentsOfItsWindow) {
    QWidget owner;
    const std::vector<std::pair<QString, std::shared_ptr<QWidget>>> windows = {
        {"TFrmErrors", std::make_shared<TFrmErrors>(nullptr)},
        {"TFrmMonitorBrindlewick", std::make_shared<TFrmMonitorBrindlewick>()},
        {"TAboutBox", std::make_shared<TAboutBox>(&owner)},
        {"TFrmLastAction", std::make_shared<TFrmLastAction>(nullptr)},
    };
    for (const auto& [name, window] : windows) {
        // The inner loop runs each word list for every language up to kLanguageCount.
        for (int language = 0; language < kLanguageCount; ++language) {
            // apply() must return an empty list for the window named alongside it, for each
            // language.
            EXPECT_EQ(TWordList::load(name).apply(window.get(), language), QStringList())
                << name.toStdString();
        }
    }
}

// The visible texts of the buttons and labels of `dialog`, without their accelerator marks.
QStringList shownTexts(QWidget& dialog) {
    QStringList texts;
    // Only visible widgets count, and remove('&') turns "&Save" into "Save" so that captions
    // compare without accelerator marks.
    for (const auto* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible()) texts << button->text().remove('&');
    for (const auto* label : dialog.findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text().remove('&');
    return texts;
}

// Runs `ask` (which opens a modal Qt box) and answers with the texts the box showed; the box is
// shot as `shot` and then closed without a choice.
QStringList textsOfTheModalBox(const std::function<void()>& ask, const QString& shot) {
    QStringList texts;
    // The timer fires only once ask() has entered the modal loop, so the box is already the active
    // modal widget; if none is open, texts stays empty and the checks fail.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        texts = shownTexts(*box);
        // The shot is taken while the box is still on screen.
        SaveShot(*box, shot);
        // Closing without a choice ends exec() inside ask(), which then returns below.
        box->close();
    });
    // Blocks until the timer closes the box; texts is captured by reference and is filled by the
    // time this returns.
    ask();
    return texts;
}

// In German, Qt's own boxes speak German too: the buttons of a question, the labels and buttons
// of the file chooser and of the print dialog. Back in English they speak English again.
TEST_F(LanguageSwitchWindows, QtsOwnDialogsFollowTheLanguage) {
    TQtDialogService dialogs;
    QWidget owner;
    // Each lambda opens a new box on every call, so the same case can run once per language.
    const auto question = [&] { dialogs.question(&owner, "Frage", "Weiter?"); };
    const auto save = [&] { dialogs.saveFile(&owner, "Sichern", QDir::tempPath(), "*.txt"); };
    const auto print = [&] {
        QPrinter printer;
        QPrintDialog dialog(&printer, &owner);
        // The print dialog is built and run here directly, not through the dialog service.
        dialog.exec();
    };
    struct TCase {
        std::function<void()> ask;
        const char* shot;
        QStringList german;
        QStringList english;
    };
    const TCase cases[] = {
        {question, "question", {"Ja", "Nein"}, {"Yes", "No"}},
        {save,
         "file-dialog",
         {"Suchen in:", "Dateiname:", "Speichern", "Abbrechen"},
         {"Look in:", "File name:", "Save", "Cancel"}},
        {print,
         "print-dialog",
         {"Einstellungen >>", "Ausgabedatei:", "Abbrechen"},
         {"Options >>", "Output file:", "Cancel"}},
    };
    // German first and English second, so the second run proves that switching back also reaches
    // Qt's boxes.
    for (const TCase& each : cases) {
        LanguageSwitch().setLanguage(kGerman);
        const QStringList german = textsOfTheModalBox(each.ask, QString(each.shot) + "-de");
        LanguageSwitch().setLanguage(kEnglish);
        const QStringList english = textsOfTheModalBox(each.ask, QString(each.shot) + "-en");
        // Each expected text only has to be among those shown; extra texts do not fail the check.
        for (const QString& text : each.german)
            EXPECT_TRUE(german.contains(text)) << each.shot << ": " << text.toStdString()
                                               << " not in " << german.join('|').toStdString();
        for (const QString& text : each.english)
            EXPECT_TRUE(english.contains(text)) << each.shot << ": " << text.toStdString()
                                                << " not in " << english.join('|').toStdString();
    }
}

}  // namespace
