// The profile report written as a PDF file and read back with poppler's
// pdftotext: the bars' names and percentages in the list's order.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "reports/ReportGenerator.h"
#include "reports/ReportOutput.h"
#include "shell/core/Language.h"
#include "shell/core/WordTable.h"
#include "ui/runs/ProfileReport.h"

namespace {

// Runs pdftotext with layout kept and output to stdout. It gives up after 30 s and then returns an
// empty string. NFKC folds ligatures such as "fi" into plain letters so searches match.
QString PdfText(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    if (!process.waitForFinished(30000)) return {};
    // Compatibility forms undo the fonts' ligatures ("fi").
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

// Rows named Routine0, Routine1, … in Main.pas, with branch 100 + i and percentage (i * 37) % 100.
// That gives 0, 37, 74, 11, 48, … so the order is not sorted.
TDetailList UnitList(int rows) {
    TDetailList list;
    list.Level = 1;
    for (int i = 0; i < rows; ++i)
        list.Rows.push_back({"Main.pas", QStringLiteral("Routine%1").arg(i).toStdString(), 100 + i,
                             1, 1, 0, 0, (i * 37) % 100});
    return list;
}

// Without a project the title is generic. Setting one puts the file name in the title and the full
// path in the footer.
TEST(ProfileReport, TitleFollowsTheProject) {
    TRProfileReport report;
    EXPECT_EQ(report.Title(), "Profiler Results:");
    report.SetDataBase_to_Project("/work/projects/demo.dpr");
    EXPECT_EQ(report.Title(), "Project demo.dpr - Profile");
    EXPECT_EQ(report.Footer(), "Project /work/projects/demo.dpr");
}

// The title before any project follows the program's language.
TEST(ProfileReport, TheFirstTitleFollowsTheLanguage) {
    // Records the current language so the test can leave it as it found it.
    const TRProfileReport report;
    const int before = LanguageSwitch().current();
    LanguageSwitch().setLanguage(kGerman);
    const QString german = report.Title();
    LanguageSwitch().setLanguage(kEnglish);
    const QString english = report.Title();
    LanguageSwitch().setLanguage(before);
    EXPECT_EQ(german, "Profiler-Ergebnisse:");
    EXPECT_EQ(english, "Profiler Results:");
}

// The bars carry the average as a line: where a bar of the mean percentage
// would end, over the whole height of the bars.
TEST(ProfileReport, TheBarsCarryTheAverageLine) {
    // For nine rows the percentages sum to 432, so the mean is 48 and the largest is 96. The line
    // is then expected at left + widest * 48 / 96, the middle of the widest bar.
    const TDetailList list = UnitList(9);
    double sum = 0;
    // Starts at 1 so an all-zero list cannot divide by zero below.
    int most = 1;
    for (const TDetailRow& row : list.Rows) {
        sum += row.Percent;
        most = std::max(most, row.Percent);
    }
    const double mean = sum / static_cast<double>(list.Rows.size());
    const TReportDocument document = TReportGenerator::Generate(RProfileReport().MakeReport(list));
    ASSERT_FALSE(document.Pages.empty());
    const TReportBand* bars = nullptr;
    // The band holding shapes on the first page is taken as the band of bars.
    for (const TPlacedBand& placed : document.Pages[0].Bands)
        for (const TReportItem& item : placed.Band->Items)
            if (std::holds_alternative<TReportShape>(item)) bars = placed.Band.get();
    ASSERT_NE(bars, nullptr);
    double left = 1e9;
    double widest = 0;
    std::vector<double> lines;
    for (const TReportItem& item : bars->Items) {
        if (const auto* bar = std::get_if<TReportShape>(&item)) {
            left = std::min(left, bar->Box.left());
            widest = std::max(widest, bar->Box.width());
        }
        if (const auto* line = std::get_if<TReportLine>(&item)) {
            // Only a vertical line reaching the band's full height, within 0.01 mm, counts as the
            // average line.
            if (line->From.x() == line->To.x() &&
                line->To.y() - line->From.y() >= bars->HeightMm - 0.01)
                lines.push_back(line->From.x());
        }
    }
    ASSERT_EQ(lines.size(), 1u) << "one average line";
    EXPECT_NEAR(lines[0], left + widest * mean / most, 0.01);
}

TEST(ProfileReport, BarsStandInTheListsOrderWithNamesAndPercentages) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    TRProfileReport report;
    report.SetDataBase_to_Project("/p/demo.dpr");
    // Seventy bars need a second page, yet the title must appear once in the whole text.
    const TDetailList list = UnitList(70);  // more bars than one page holds
    QTemporaryDir folder;
    const QString pdf = folder.filePath("profile.pdf");
    ASSERT_EQ(SaveReportPdf(report.MakeReport(list), pdf), TReportOutcome::Done);
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count("Project demo.dpr - Profile"), 1);
    EXPECT_TRUE(text.contains("Page 2"));
    // Each bar's "RoutineN (branch)" followed by whitespace and its percentage must be found after
    // the previous bar's.
    qsizetype at = 0;
    for (const TDetailRow& row : list.Rows) {
        const QString line =
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(row.Routine)).arg(row.Branch);
        const qsizetype found =
            text.indexOf(QRegularExpression(QRegularExpression::escape(line) + "\\s+" +
                                            QString::number(row.Percent) + "%"),
                         at);
        ASSERT_GE(found, at) << line.toStdString();
        // The next search starts just past this match, which enforces the list's order.
        at = found + 1;
    }
}

// A 100-character routine name yields a bar name cut to 64 characters that still begins with the
// unit's text.
TEST(ProfileReport, BarNamesKeepAtMost64Characters) {
    TDetailList list;
    list.Level = 0;
    list.Rows.push_back({"Unit.pas", std::string(100, 'r'), 3, 1, 1, 0, 0, 50});
    const auto bars = TRProfileReport::Bars(list);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Name.size(), 64);
    EXPECT_TRUE(bars[0].Name.startsWith("Unit.rrr"));
}

// An empty list produces the Empty outcome instead of a document.
TEST(ProfileReport, AnEmptyListPrintsNothing) {
    TRProfileReport report;
    QTemporaryDir folder;
    EXPECT_EQ(SaveReportPdf(report.MakeReport(TDetailList{}), folder.filePath("empty.pdf")),
              TReportOutcome::Empty);
}

}  // namespace
