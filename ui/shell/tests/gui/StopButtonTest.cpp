// The main window's progress bars and stop button during a parse of a real
// file: what the user sees while the engine works and how the stop button
// interrupts it. The click is delivered by a queued event, which the engine
// lets through while it parses, exactly as a real click would arrive.

#include <functional>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "ui/kit/ErrorList.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/MainWindow.h"

namespace {

const char kUnit[] =
    "unit sample;\ninterface\nconst A = 1;\ntype T = integer;\nvar V: T;\nprocedure P;\n"
    "implementation\nprocedure P;\nbegin\nV := A;\nend;\nend.\n";

class StopButtonTest : public ::testing::Test {
  protected:
    StopButtonTest() {
        QFile::remove(QSettings("quorvan", "wickam").fileName());
        QFile file(folder.filePath("sample.pas"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kUnit);
        unitFile = file.fileName();
        window.setVisible(true);
        FrmErrors()->clear();
    }
    ~StopButtonTest() override { QFile::remove(QSettings("quorvan", "wickam").fileName()); }

    // Formats the unit in place; `during` runs once from inside the parse.
    std::string formatWhile(std::function<void()> during) {
        QMetaObject::invokeMethod(
            &window,
            [this, during] {
                ranDuringParse = true;
                during();
            },
            Qt::QueuedConnection);
        return window.FormatFileInPlace(unitFile.toStdString());
    }
    QString unitText() const {
        QFile file(unitFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList errorLines() const {
        QStringList lines;
        for (int row = 0; row < FrmErrors()->LBErrors->count(); ++row)
            lines << FrmErrors()->LBErrors->item(row)->text();
        return lines;
    }
    void clickStop() { window.ProgressPanel->BtnStop->click(); }

    QTemporaryDir folder;
    QString unitFile;
    TScriptedDialogs dialogs;
    TFrmMainWickamNormal window;
    bool ranDuringParse = false;
};

TEST_F(StopButtonTest, TheLowerBarAndTheStopButtonShowOnlyWhileAParseRuns) {
    TProgressPanel& panel = *window.ProgressPanel;
    EXPECT_FALSE(panel.Gauge2->isVisible());
    EXPECT_FALSE(panel.BtnStop->isVisible());
    EXPECT_EQ(panel.BtnStop->text(), "Stop!");
    bool barShown = false;
    bool buttonShown = false;
    EXPECT_EQ(formatWhile([&] {
                  barShown = panel.Gauge2->isVisible();
                  buttonShown = panel.BtnStop->isVisible();
              }),
              "");
    ASSERT_TRUE(ranDuringParse);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(buttonShown);
    EXPECT_FALSE(panel.Gauge2->isVisible());
    EXPECT_FALSE(panel.BtnStop->isVisible());
    EXPECT_FALSE(panel.Gauge1->isVisible()) << "no command over several files ran";
    EXPECT_TRUE(dialogs.shown().empty());
}

// While a project's units are parsed (both bars and the stop button shown),
// every command of the tool bar shows its caption whole, and the bars stand
// below the tool bar.
TEST_F(StopButtonTest, TheProgressNeverHidesTheToolBarsCaptions) {
    TProgressPanel& panel = *window.ProgressPanel;
    const auto* toolBar = window.findChild<QToolBar*>("ToolBar1");
    ASSERT_NE(toolBar, nullptr);
    QStringList cut;
    int lowestCommand = 0;
    formatWhile([&] {
        panel.beginUnits(3);
        QApplication::processEvents();
        for (QAction* action : toolBar->actions()) {
            const auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
            if (!button || !button->isVisible() || button->text().isEmpty()) continue;
            // The caption stands under the icon: the button needs the icon's
            // and one line's height, and must lie whole inside the tool bar.
            const int needed = button->iconSize().height() + button->fontMetrics().height();
            const QRect shown = button->geometry().intersected(toolBar->rect());
            if (shown.height() < needed) cut << button->text();
            lowestCommand =
                std::max(lowestCommand, button->mapTo(&window, QPoint(0, 0)).y() + shown.height());
        }
        EXPECT_TRUE(panel.Gauge1->isVisible());
        EXPECT_TRUE(panel.BtnStop->isVisible());
        EXPECT_LE(lowestCommand, panel.mapTo(&window, QPoint(0, 0)).y());
        panel.endUnits();
    });
    ASSERT_TRUE(ranDuringParse);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

TEST_F(StopButtonTest, AConfirmedStopEndsTheParseAndLeavesTheFileAsItWas) {
    dialogs.answerQuestion(true);
    const std::string result = formatWhile([this] { clickStop(); });
    ASSERT_TRUE(ranDuringParse);
    EXPECT_TRUE(QString::fromStdString(result).startsWith(unitFile + " was not formatted"))
        << result;
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Please confirm");
    EXPECT_EQ(dialogs.shown()[0].text, "Do you really want to interrupt this process?");
    ASSERT_FALSE(errorLines().isEmpty());
    EXPECT_EQ(errorLines().last(), "Parsing interrupted by user.");
    EXPECT_EQ(unitText(), kUnit);
    EXPECT_FALSE(window.ProgressPanel->BtnStop->isVisible());
}

TEST_F(StopButtonTest, ADeclinedStopLetsTheParseFinish) {
    dialogs.answerQuestion(false);
    EXPECT_EQ(formatWhile([this] { clickStop(); }), "");
    ASSERT_TRUE(ranDuringParse);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_FALSE(errorLines().contains("Parsing interrupted by user."));
    EXPECT_NE(unitText(), kUnit) << "the unit was formatted";
}

}  // namespace
