// The file name the print dialog proposes for a report printed to a PDF
// file, on a real X server (Qt proposes a name only there), taken the way a
// user takes it: the report's print preview, its Print button, the print
// dialog. Each report proposes a name of its own that holds the report's
// name and, for a report of a project, the project's, so saving one report
// never proposes another's file.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>

#include "database/reports/DatabaseReports.h"
#include "ui/kit/ReportPrinting.h"
#include "ui/runs/ProfileReport.h"
#include "ui/views/ScopeReport.h"
#include "ui/views/UsesDiagramReport.h"

namespace {

// Opens the preview of `report`, presses its Print button and answers the
// file name field of the print dialog that opens; empty when none opened.
QString ProposedPdfName(const TReport& report) {
    QString proposed;
    QTimer pressPrint;
    pressPrint.setSingleShot(true);
    QObject::connect(&pressPrint, &QTimer::timeout, [&proposed] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) return;
        QTimer::singleShot(0, [&proposed, preview] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                if (const auto* file = dialog->findChild<QLineEdit*>("filename"))
                    proposed = QFileInfo(file->text()).fileName();
                dialog->reject();
            }
            preview->reject();
        });
        for (QAction* action : preview->findChildren<QAction*>())
            if (action->text().remove(u'&') == "Print") {
                action->trigger();
                return;
            }
        preview->reject();
    });
    pressPrint.start(0);
    PreviewReport(report, nullptr);
    return proposed;
}

TEST(ReportPdfName, EveryReportProposesANameOfItsOwnWithTheProjectsName) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
    const std::string project = "/work/demo/demo.dpr";
    struct TNamedReport {
        TReport Report;
        const char* Words;  // the report's own name, as the proposal must hold it
    };
    const std::vector<TUsesRow> units{{0, "demo.dpr", project}, {1, "Main", "/work/demo/Main.pas"}};
    TRProfileReport profile;
    profile.SetDataBase_to_Project(project);
    TDetailList detail;
    detail.Rows.push_back({"Main", "Run", 1, 10, 5, 0, 0, 100});
    const TNamedReport reports[] = {
        {BugReport({TRecord()}, project, false), "Bug Features Overview"},
        {BugReport({TRecord()}, project, true), "Bug Features Details"},
        {ProjectsOverviewReport({TRecord()}, project), "- Overview"},
        {TableUsageReport({{"ORDERS", "Main.pas", "12"}}, project), "Table Usage Overview"},
        {MakeUsesDiagramReport(units, project), "Unit Overview"},
        {MakeScopeReport(project, {"Main.pas(3): x is never used"}), "Scope Errors"},
        {profile.MakeReport(detail), "Profile"},
    };
    QStringList proposed;
    for (const TNamedReport& each : reports) {
        SCOPED_TRACE(each.Words);
        const QString name = ProposedPdfName(each.Report);
        EXPECT_TRUE(name.endsWith(".pdf")) << name.toStdString();
        EXPECT_TRUE(name.contains("demo.dpr")) << name.toStdString();
        EXPECT_TRUE(name.contains(each.Words)) << name.toStdString();
        proposed << name;
    }
    proposed.removeDuplicates();
    EXPECT_EQ(proposed.size(), std::size(reports)) << proposed.join(", ").toStdString();
}

}  // namespace
