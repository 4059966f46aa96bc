// Reports written as PDF files and read back with poppler's own tools, and
// pages rendered as images.

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "reports/ReportOutput.h"
#include "reports/tests/support/TestReport.h"

namespace {

// Empty on a start failure, a 30 s timeout or a nonzero exit code, so a broken tool makes the
// checks below fail rather than hang.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    // Compatibility forms undo the fonts' ligatures ("fi").
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

class ReportPdf : public ::testing::TestWithParam<QPageSize::PageSizeId> {
  protected:
    void SetUp() override {
        // An empty tool path means the tool was not found, so the suite skips instead of failing.
        if (QString(WK_PDFTOTEXT).isEmpty() || QString(WK_PDFINFO).isEmpty())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
        ASSERT_TRUE(folder_.isValid());
    }
    QTemporaryDir folder_;
};

TEST_P(ReportPdf, HoldsTheTitleOncePageNumbersAndEveryRowInOrder) {
    const QString pdf = folder_.filePath("report.pdf");
    ASSERT_EQ(SaveReportPdf(MakeTestReport(120, GetParam()), pdf), TReportOutcome::Done);

    const QString text = RunTool(WK_PDFTOTEXT, {pdf, "-"});
    EXPECT_EQ(text.count(kTestReportTitle), 1);
    EXPECT_TRUE(text.contains("Page 1"));
    EXPECT_TRUE(text.contains("Page 2"));
    // Each search starts one past the previous find, so the rows must appear in ascending order.
    qsizetype at = 0;
    for (int row = 1; row <= 120; ++row) {
        const qsizetype found = text.indexOf(RowText(row), at);
        ASSERT_GE(found, at) << RowText(row).toStdString() << " missing or out of order";
        at = found + 1;
    }

    const QString info = RunTool(WK_PDFINFO, {pdf});
    // pdfinfo's page-size line names the paper in parentheses.
    EXPECT_TRUE(info.contains(GetParam() == QPageSize::A4 ? "(A4)" : "(letter)"))
        << info.toStdString();
}

// Runs every TEST_P of ReportPdf once for Letter and once for A4.
INSTANTIATE_TEST_SUITE_P(Paper, ReportPdf, ::testing::Values(QPageSize::Letter, QPageSize::A4));

TEST(ReportOutput, TwoGenerationsPaintTheSamePages) {
    const TReport report = MakeTestReport(70, QPageSize::A4);
    const std::vector<QImage> first = RenderReportPages(report, 50);
    const std::vector<QImage> second = RenderReportPages(report, 50);
    ASSERT_GE(first.size(), 2u);
    ASSERT_EQ(first.size(), second.size());
    // Equal images show that the second generation starts from the first row again.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i] == second[i]) << "page " << i;
    // Something was drawn: a page is not all white.
    QImage white(first[0].size(), first[0].format());
    white.fill(Qt::white);
    EXPECT_NE(first[0], white);
}

TEST(ReportOutput, AnEmptyReportPrintsNothing) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath("empty.pdf");
    // An empty report reports Empty and writes no file.
    EXPECT_EQ(SaveReportPdf(MakeTestReport(0, QPageSize::A4), pdf), TReportOutcome::Empty);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(RenderReportPages(MakeTestReport(0, QPageSize::A4), 50).empty());
}

}  // namespace
