// Reports > Project: a copy of a small project is opened in the project
// manager and its units instrumented through the window; the projects
// overview, saved as a PDF through the report module and read back with
// poppler's pdftotext, shows each unit with the figures the list shows. The
// figures survive closing and reopening (read back from the ".pd" file), a
// changed unit is measured again, and a unit that left the project is left out.

#include <memory>
#include <regex>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include "reports/ReportOutput.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"

namespace {

class ProjectsOverviewTest : public ::testing::Test {
  protected:
    ProjectsOverviewTest() {
        for (const char* name : kProfProjectFiles)
            QFile::copy(ProfProjectFile(name), path(name));
        main.PasPPrint1.Options.OverwritePAS = true;
        main.AttachProjectManager(window);
        database.Attach(main);
        database.ShowReport = [this](const TReport& report, QWidget*) {
            const QString pdf = path("overview.pdf");
            QFile::remove(pdf);
            const TReportOutcome outcome = SaveReportPdf(report, pdf);
            QProcess text;
            text.start("pdftotext", {"-layout", pdf, "-"});
            pdfText = text.waitForFinished() && text.exitCode() == 0
                          ? QString::fromUtf8(text.readAllStandardOutput())
                          : QString();
            return outcome;
        };
    }
    ~ProjectsOverviewTest() override { database.Detach(); }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    void open(const std::vector<std::string>& units) {
        window->OpenProject(path("ProfProject.dpr").toStdString(), units, false);
    }
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = window->ListView1->item(row, column);
        return item ? item->text() : QString();
    }
    // The overview's line of a unit as pdftotext lays it out: its name, then
    // lines of code, complexity, nesting, routines and largest routine as the
    // list shows them in its columns "# Code", "# Cycl", "Nesting", "# Proc"
    // and "max.Proc".
    std::regex lineOf(int row) const {
        std::string pattern = QRegularExpression::escape(cell(row, 0)).toStdString();
        for (int column : {5, 2, 3, 4, 6})
            pattern += "\\s+" + cell(row, column).toStdString();
        return std::regex(pattern + "\\s*(\\n|$)");
    }
    bool reportShows(int row) const {
        return std::regex_search(pdfText.toStdString(), lineOf(row));
    }
    void showOverview() {
        pdfText.clear();
        main.Menu.item("ReportProject1")->trigger();
    }

    TFreshSettings settings;
    QTemporaryDir folder;
    TScriptedDialogs scripted;
    TFrmMainWickamNormal main;
    TFrmProject* window = new TFrmProject(&main, main.PasPPrint1, {});
    TProjectDatabase database{folder.path() + "/data", false};
    QString pdfText;
};

TEST_F(ProjectsOverviewTest, ShowsTheFiguresOfTheProcessedUnitsAndKeepsThemInTheStatisticsFile) {
    EXPECT_FALSE(main.Menu.item("ReportProject1")->isEnabled());
    scripted.answerQuestion(true);  // the project joins the project database
    main.LoadSourceFile(path("ProfProject.dpr").toStdString());
    ASSERT_TRUE(QFile::exists(path("ProfProject.pd"))) << "made when the project opens";
    ASSERT_TRUE(main.Menu.item("ReportProject1")->isEnabled());
    window->SelectAll1->trigger();
    window->ToolInst->trigger();
    ASSERT_EQ(window->ListView1->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int column = 2; column <= 6; ++column)
            ASSERT_FALSE(cell(row, column).isEmpty()) << row << " " << column;
    EXPECT_NE(cell(0, 4), cell(1, 4)) << "the two units differ in their routine counts";

    showOverview();
    ASSERT_FALSE(pdfText.isEmpty()) << "pdftotext read nothing";
    EXPECT_TRUE(pdfText.contains("Project ProfProject.dpr - Overview"));
    EXPECT_TRUE(reportShows(0)) << pdfText.toStdString();
    EXPECT_TRUE(reportShows(1)) << pdfText.toStdString();

    // Reopened, the figures come from the file without any parse.
    const QStringList before = {cell(0, 4), cell(1, 4), cell(0, 5), cell(1, 5)};
    window->ClearProject();
    open({"Work.pas", "Workers.pas"});
    EXPECT_EQ((QStringList{cell(0, 4), cell(1, 4), cell(0, 5), cell(1, 5)}), before);

    // A unit changed since is not taken from the file; one that left the
    // project is not reported.
    QFile workers(path("Workers.pas"));
    ASSERT_TRUE(workers.open(QIODevice::Append));
    workers.write("\n// changed\n");
    workers.close();
    window->ClearProject();
    open({"Work.pas", "Workers.pas"});
    EXPECT_EQ(cell(0, 4), before[0]);
    EXPECT_EQ(cell(1, 4), "");
    window->ClearProject();
    open({"Work.pas"});
    ASSERT_EQ(window->ListView1->rowCount(), 1);
    showOverview();
    EXPECT_TRUE(reportShows(0)) << pdfText.toStdString();
    EXPECT_FALSE(pdfText.contains("Workers.pas")) << pdfText.toStdString();
}

}  // namespace
