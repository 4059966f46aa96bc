// The database reports: titles and footers, the bug overview written as a
// PDF file and read back with poppler's tools (rows in the bug window's
// order, pages numbered), the projects overview without removed units, the
// project details from real unit files, and the header-block reader.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "database/BugList.h"
#include "database/ProjectStatistics.h"
#include "database/reports/DatabaseReports.h"
#include "database/tests/support/DataTestSupport.h"
#include "reports/ReportOutput.h"

namespace {

// Gives an empty string when the tool fails to finish within 30 seconds or exits nonzero, so an
// empty result cannot tell a failure from a PDF without text.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of `report` as poppler reads it from a PDF file; empty when the
// report produced none.
QString PdfText(const TReport& report, const QTemporaryDir& folder, QString* info = nullptr) {
    // Every call writes to the same file name in the folder, so the previous output is removed
    // first.
    const QString pdf = folder.filePath("report.pdf");
    QFile::remove(pdf);
    // A save that does not end in Done gives empty text; the empty-report check in the projects
    // overview test relies on this.
    if (SaveReportPdf(report, pdf) != TReportOutcome::Done) return {};
    // pdfinfo runs only when a caller asks for the page details.
    if (info) *info = RunTool(WK_PDFINFO, {pdf});
    return RunTool(WK_PDFTOTEXT, {"-layout", pdf, "-"});
}

// Filler of `count` lines, used to place a header block just inside or just outside the 101-line
// window.
std::string ManyLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "x\n";
    return lines;
}

class DatabaseReports : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every PDF test is skipped when either tool path is empty.
        if (QString(WK_PDFTOTEXT).isEmpty() || QString(WK_PDFINFO).isEmpty())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    }
    // Each test gets its own temporary folder for the PDF.
    QTemporaryDir folder;
};

}  // namespace

TEST(DatabaseReportTexts, TitlesAndFooters) {
    const std::string project = "/work/demo/Shop.dpr";
    EXPECT_EQ(BugReport({}, project, false).Title, "Project Shop.dpr - Bug/ Features Overview");
    EXPECT_EQ(BugReport({}, project, true).Title, "Project Shop.dpr - Bug/ Features Details");
    EXPECT_EQ(ProjectsOverviewReport({}, project).Title, "Project Shop.dpr - Overview");
    EXPECT_EQ(TableUsageReport({}, project).Title, "Project Shop.dpr - Table Usage Overview");
    EXPECT_EQ(ProjectDetailsReport({}, project, {}).Title, "Project Details Shop.dpr");
    // The footer keeps the full project path, while the titles above use only the file name.
    EXPECT_EQ(ProjectReportFooter(project), "Project /work/demo/Shop.dpr");
    EXPECT_EQ(BugReport({}, project, false).Page.Paper, QPageSize::Letter);
    EXPECT_EQ(ProjectsOverviewReport({}, project).Page.Paper, QPageSize::A4);
}

TEST_F(DatabaseReports, BugOverviewListsTheWindowsRowsOnNumberedLetterPages) {
    TTempDataFolder data;
    const auto module = OpenData(data);
    TBugList list(*module);
    // 120 bugs are inserted in descending order with alternating status, so the filter keeps the
    // 60 odd-numbered ones. They are sorted by priority, so the expected order is the list's own
    // order rather than insertion order.
    for (int i = 120; i >= 1; --i) {
        TRecord bug;
        bug.set("ProjectID", std::int64_t{3});
        // Zero-padded to three digits so that the pattern "Bug \d{3}" matches each description
        // exactly once.
        bug.set("Description", QString("Bug %1").arg(i, 3, 10, QChar('0')).toStdString());
        bug.set("Status", std::string(i % 2 ? "open" : "fixed"));
        bug.set("Priority", std::int64_t{i % 5});
        bug.set("Severity", std::string("crash"));
        bug.set("ReportedDate", std::string("2024-05-17 00:00:00"));
        list.Insert(bug);
    }
    list.UseSavedFilter("Status='open'");
    list.SortByTitle("Priority");
    list.Refresh();
    std::vector<TRecord> shown;
    QStringList expected;
    for (const auto& row : list.Rows()) {
        shown.push_back(row.Row);
        expected << QString::fromStdString(row.Row.textOr("Description"));
    }
    const TReport report = BugReport(shown, "/p/Shop.dpr", false);
    QString info;
    const QString text = PdfText(report, folder, &info);
    // The title is expected once, while "Page 2" shows that the 60 rows run past the first page.
    EXPECT_EQ(text.count("Project Shop.dpr - Bug/ Features Overview"), 1);
    EXPECT_TRUE(text.contains("Page 2"));
    EXPECT_TRUE(text.contains("Project /p/Shop.dpr"));
    // 612 x 792 points is the Letter page size.
    EXPECT_TRUE(info.contains("612 x 792")) << info.toStdString();
    QStringList printed;
    const QRegularExpression bugName("Bug \\d{3}");
    for (auto match = bugName.globalMatch(text); match.hasNext();)
        printed << match.next().captured();
    // The printed order must equal the window's order, so the report must not sort its rows.
    EXPECT_EQ(printed, expected);
    // A second generation starts again at the first row.
    EXPECT_EQ(PdfText(report, folder), text);
    // The first page as an image, for a developer to look at.
    const auto pages = RenderReportPages(report, 60);
    ASSERT_FALSE(pages.empty());
    QDir().mkpath(QDir::temp().filePath("wickam-shell-shots"));
    EXPECT_TRUE(pages.front().save(QDir::temp().filePath("wickam-shell-shots/bug-overview.png")));
}

TEST_F(DatabaseReports, ProjectsOverviewLeavesOutRemovedUnits) {
    TTempDataFolder data;
    const std::string project = data.file("Shop.dpr");
    TProjectStatistics stats;
    stats.Load(project);
    for (const char* name : {"Kept.pas", "Removed.pas"}) {
        TRecord row;
        row.set("UnitName", std::string(name));
        row.set("FileName", data.file(name));
        row.set("NumCode", std::int64_t{4321});
        stats.Put(row);
    }
    ASSERT_TRUE(stats.Save(project));
    TProjectStatistics reopened;
    reopened.Load(project);
    // Only the unit marked contained after reopening is expected in the report, even though both
    // units were saved with statistics.
    reopened.MarkContained("kept.pas");
    const QString text = PdfText(ProjectsOverviewReport(reopened.ContainedRows(), project), folder);
    EXPECT_TRUE(text.contains("Kept.pas"));
    EXPECT_TRUE(text.contains("4321"));
    EXPECT_FALSE(text.contains("Removed.pas"));
    // A report without rows yields no PDF text.
    EXPECT_TRUE(PdfText(ProjectsOverviewReport({}, project), folder).isEmpty());
}

TEST(RoutineSummary, ReadsTheFirstHeaderBlock) {
    TTempDataFolder data;
    const auto unit = [&data](const std::string& name, const std::string& text) {
        WriteTextFile(data.file(name), text);
        return data.file(name);
    };
    // A block line, a unit line that must not be collected, and the dashed separator.
    const std::string head = "{wk-----------\n Unit: Shop\n--------------\n";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {unit("a.pas",
              head + "  Open 12% 3\n Close 0% 1\n--wk}\nunit a;\n{wk--\n----\nX 1 1\n--wk}"),
         {"Open 12% 3", "Close 0% 1"}},
        {unit("b.pas", head + " Open 12% 3\n Last 5% 2"), {"Open 12% 3", "Last 5% 2"}},
        {unit("c.pas", "{wk-- no separator\n Open 1% 1\n--wk}\n"), {}},
        {unit("d.pas", ManyLines(101) + head + " Late 1% 1\n--wk}\n"), {}},
        {unit("f.pas", ManyLines(100) + head + " Early 1% 1\n--wk}\n"), {"Early 1% 1"}},
        {unit("e.pas", "unit e;\n"), {}},
    };
    for (const auto& [file, lines] : cases)
        EXPECT_EQ(RoutineSummaryLines(file), lines) << file;
    // Only a file that cannot be opened gives nullopt.
    EXPECT_EQ(RoutineSummaryLines(data.file("missing.pas")), std::nullopt);
}

TEST_F(DatabaseReports, ProjectDetailsShowRoutinesUnderTheirUnitsAndWarnOnce) {
    TTempDataFolder data;
    WriteTextFile(data.file("Shop.pas"),
                  "{wk--------\n Unit Shop\n----------\n Checkout 25% 7\n--wk}\nunit Shop;\n");
    WriteTextFile(data.file("Plain.pas"), "unit Plain;\n");
    WriteTextFile(data.file("Bare.pas"), "unit Bare;\n");
    int warnings = 0;
    // Shop has one routine. Plain and Bare open but have no block, and Gone cannot be opened. So
    // only Plain triggers the warning, and Bare is past the first warning.
    const TReport report = ProjectDetailsReport({{"Shop", data.file("Shop.pas")},
                                                 {"Plain", data.file("Plain.pas")},
                                                 {"Gone", data.file("Gone.pas")},
                                                 {"Bare", data.file("Bare.pas")}},
                                                data.file("Shop.dpr"), [&warnings] { ++warnings; });
    const QString text = PdfText(report, folder);
    EXPECT_EQ(warnings, 1);
    for (const char* expected : {"Shop", "Checkout", "25%", "7", "Plain", "Gone", "Bare"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // Routine rows must follow their unit row and come before the next unit.
    EXPECT_LT(text.indexOf("Checkout"), text.indexOf("Plain"));
    // The line above the separator is not a routine line, so it must not be printed.
    EXPECT_FALSE(text.contains("Unit Shop"));
    // A second generation resets the source, so the warning fires once more.
    PdfText(report, folder);
    EXPECT_EQ(warnings, 2);
}
