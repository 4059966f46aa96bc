// The "Unit Overview" report of real uses-diagram rows, read from its layout
// and printed to PDF.

#include <gtest/gtest.h>

#include <QProcess>

#include "engine/tests/support/EngineTestKit.h"
#include "reports/ReportOutput.h"
#include "ui/views/UsesDiagramReport.h"
#include "ui/views/tests/ReportTextsOf.h"

namespace {

std::vector<TUsesRow> CycleRows(const TTempFolder& folder) {
    // A and B use each other and the program uses both, so each unit appears once expanded and
    // once as a row pointing back.
    WriteTextFile(folder / "A.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    WriteTextFile(folder / "B.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n");
    WriteTextFile(folder / "proj.dpr", "program proj;\nuses A, B;\nbegin\nend.\n");
    TUsesDiagram diagram;
    diagram.Build(folder / "proj.dpr", false);
    return diagram.Rows();
}

}  // namespace

TEST(UsesDiagramReport, EveryGenerationPrintsEveryRowFromTheFirst) {
    TTempFolder folder;
    const std::vector<TUsesRow> rows = CycleRows(folder);
    std::vector<std::string> rowTexts;
    for (const TUsesRow& row : rows)
        rowTexts.push_back(TUsesDiagram::RowText(row));
    // A row ending in "<n" points back instead of expanding again, and the indent grows by three
    // blanks per level.
    ASSERT_EQ(rowTexts,
              (std::vector<std::string>{"proj.dpr", "   A", "      B<2", "   B", "      A<1"}));
    const TReport report = MakeUsesDiagramReport(rows, folder / "proj.dpr");
    for (int generation = 0; generation < 2; ++generation) {
        // The report is generated twice from one value to show that every generation starts again
        // from the first row.
        const QStringList texts = TextsOf(TReportGenerator::Generate(report));
        EXPECT_EQ(texts.count("Unit Overview:"), 1);
        EXPECT_EQ(texts.count("proj.dpr"), 1);
        EXPECT_EQ(texts.count("A"), 2) << "the expanded row and the row pointing to it";
        EXPECT_EQ(texts.count("B"), 2);
        EXPECT_EQ(texts.count("1"), 2) << "the number above A's connector and in a circle";
        EXPECT_EQ(texts.count("2"), 2) << "the number above B's connector and in a circle";
        EXPECT_TRUE(texts.contains("Page 1"));
    }
}

TEST(UsesDiagramReport, APageOfTheDiagramPrintsToPdf) {
    TTempFolder folder;
    const TReport report = MakeUsesDiagramReport(CycleRows(folder), folder / "proj.dpr");
    const std::string pdf = folder / "units.pdf";
    ASSERT_EQ(SaveReportPdf(report, QString::fromStdString(pdf)), TReportOutcome::Done);
    const auto pdfText = PdfText(pdf);
    // Without pdftotext the page cannot be read back, so the test is skipped rather than failed.
    if (!pdfText) GTEST_SKIP() << "pdftotext is missing";
    const QString& content = *pdfText;
    EXPECT_TRUE(content.contains("Unit Overview:"));
    EXPECT_TRUE(content.contains("proj.dpr"));
    // The PDF is copied out only when the shots folder variable is set.
    if (const char* shots = std::getenv("WK_CHART_SHOTS")) {
        QProcess::execute("cp", {QString::fromStdString(pdf), QString(shots) + "/units.pdf"});
    }
}
