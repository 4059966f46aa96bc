// The "Scope Check Results" window with a recording source port, its drawn
// list, and the "Scope Errors" report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include "engine/tests/support/EngineTestKit.h"
#include "reports/ReportOutput.h"
#include "ui/kit/tests/support/RowPixels.h"
#include "ui/views/ScopeErrorsWindow.h"
#include "ui/views/ScopeReport.h"
#include "ui/views/tests/RecordingSourcePort.h"
#include "ui/views/tests/ReportTextsOf.h"

namespace {

const std::vector<std::string> kLines = {
    "",
    "\"Counter\" used locally only.",
    "  Counter : Integer in line 14, procedure Run (file /p/b.pas)",
    "x.pas, lines 12 - 30, Incomplete Code Pattern",
    "     try finally end",
    "x.pas, missing:   finally",
};

}  // namespace

TEST(ScopeErrorsWindow, SourceOpensTheFindingsFileAtItsLine) {
    TRecordingSourcePort port;
    TFrmScopeErrors window(nullptr);
    window.showLines(kLines);
    EXPECT_EQ(window.windowTitle(), "Scope Check Results");
    EXPECT_EQ(window.LBScopeErrors->currentRow(), 1) << "the first line that says something";
    window.LBScopeErrors->setCurrentRow(0);
    window.BtnSrc->click();
    EXPECT_TRUE(port.Calls.empty()) << "no line names a line at or above the first";
    window.LBScopeErrors->setCurrentRow(1);
    window.BtnSrc->click();
    window.LBScopeErrors->setCurrentRow(4);
    // The double click on row 4 is raised as the list's own signal and must lead to the same port
    // calls as the Source button.
    emit window.LBScopeErrors->itemDoubleClicked(window.LBScopeErrors->item(4));
    EXPECT_EQ(port.Calls,
              (std::vector<std::string>{"load /p/b.pas", "goto 13", "load x.pas", "goto 11"}));
}

TEST(ScopeErrorsWindow, TheListDrawsPatternTextBlueQuotedPartsGreen) {
    TFrmScopeErrors window(nullptr);
    window.showLines(kLines);
    window.resize(640, 300);
    QListWidget& list = *window.LBScopeErrors;
    // Row 0 is made current so that rows 1 and 4 are drawn unselected, because a selected row
    // takes the selection colours instead of blue and green.
    list.setCurrentRow(0);
    // Lets the resize and the new current row take effect before the rows are grabbed as images.
    QApplication::processEvents();
    EXPECT_GT(CountNear(RowImage(list, 4), Qt::blue), 10) << "pattern text";
    EXPECT_GT(CountNear(RowImage(list, 1), QColor(0, 0x80, 0)), 10) << "the quoted name";
    // A picture of the window is kept only when the shots folder variable is set.
    if (const char* folder = std::getenv("WK_CHART_SHOTS"))
        window.grab().save(QString(folder) + "/scope-window.png");
}

// A selected line of any kind stands in the desktop's selection colours, all
// its text in the selection's text colour, so that it stays readable.
TEST(ScopeErrorsWindow, TheSelectedLineTakesTheDesktopsSelectionColours) {
    TFrmScopeErrors window(nullptr);
    window.showLines(kLines);
    window.resize(640, 300);
    // Each entry gives a row, a label and the colour that row shows when it is not selected.
    ExpectSelectedRowsInSelectionColours(*window.LBScopeErrors,
                                         {{1, "quoted name", QColor(0, 0x80, 0)},
                                          {3, "plain line", Qt::black},
                                          {4, "pattern text", Qt::blue}});
}

TEST(ScopeReport, TitlesAndACopyOfTheLinesOnEveryGeneration) {
    std::vector<std::string> lines = kLines;
    const TReport report = MakeScopeReport("/projects/demo/proj.dpr", lines);
    // Changing the caller's vector after the report is made must not change the pages, so the
    // report holds its own copy of the lines.
    lines.assign(3, "changed later");
    // Generating twice from one report checks that a generation does not use up or alter what the
    // report holds.
    for (int generation = 0; generation < 2; ++generation) {
        const QStringList texts = TextsOf(TReportGenerator::Generate(report));
        ASSERT_GE(texts.size(), 3);
        // The title carries only the project's file name, while the full path appears in a text of
        // its own.
        EXPECT_EQ(texts[0], "Project proj.dpr - Scope Check");
        for (const std::string& line : kLines)
            EXPECT_TRUE(texts.contains(QString::fromStdString(line))) << line;
        EXPECT_FALSE(texts.contains("changed later"));
        EXPECT_TRUE(texts.contains("Project /projects/demo/proj.dpr"));
        EXPECT_TRUE(texts.contains("Page 1"));
    }
    // With no lines there is no page at all, not even one holding only the title.
    EXPECT_TRUE(TReportGenerator::Generate(MakeScopeReport("p.dpr", {})).Pages.empty());
}

TEST(ScopeReport, PrintsToPdfWithItsTitleAndLines) {
    TTempFolder folder;
    const std::string pdf = folder / "scope.pdf";
    ASSERT_EQ(SaveReportPdf(MakeScopeReport("/projects/demo/proj.dpr", kLines),
                            QString::fromStdString(pdf)),
              TReportOutcome::Done);
    const auto pdfText = PdfText(pdf);
    // Without pdftotext the PDF cannot be read back, so the test is skipped rather than failed.
    if (!pdfText) GTEST_SKIP() << "pdftotext is missing";
    const QString& content = *pdfText;
    EXPECT_TRUE(content.contains("Project proj.dpr - Scope Check"));
    EXPECT_TRUE(content.contains("x.pas, lines 12 - 30, Incomplete Code Pattern"));
    if (const char* shots = std::getenv("WK_CHART_SHOTS"))
        QProcess::execute("cp", {QString::fromStdString(pdf), QString(shots) + "/scope.pdf"});
}
