// The file name the print dialog proposes for a report printed to a PDF
// file, on a real X server (Qt proposes a name only there): each report of
// a project gets a name of its own that holds the report's and the
// project's names, so saving one report never proposes another's file.

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "database/reports/DatabaseReports.h"
#include "reports/ReportOutput.h"
#include "ui/kit/ReportPrinting.h"

namespace {

TEST(ReportPdfName, ThePrintDialogProposesTheReportsAndTheProjectsName) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
    QTemporaryDir folder;
    const std::string project = "/work/demo/demo.dpr";
    const QString reports[] = {" - Bug/ Features Overview", " - Bug/ Features Details",
                               " - Overview", " - Table Usage Overview"};
    QStringList proposed;
    for (const QString& report : reports) {
        SCOPED_TRACE(report.toStdString());
        TReportDocument document;
        document.Title = ProjectReportTitle(project, report);
        document.Pages.resize(1);
        QPrinter printer;
        printer.setOutputFileName(folder.filePath("printed.pdf"));
        ASSERT_EQ(PrintDocument(document, printer), TReportOutcome::Done);
        printer.setOutputFileName({});  // as a printer the user chose
        QPrintDialog dialog(&printer);
        dialog.show();
        const auto* file = dialog.findChild<QLineEdit*>("filename");
        ASSERT_NE(file, nullptr) << "the print dialog's file name field";
        const QString name = QFileInfo(file->text()).fileName();
        dialog.reject();
        EXPECT_TRUE(name.endsWith(".pdf")) << name.toStdString();
        EXPECT_TRUE(name.contains("demo.dpr")) << name.toStdString();
        QString words = report;
        EXPECT_TRUE(name.contains(words.remove(u'/').simplified().remove(0, 2)))
            << name.toStdString();
        proposed << name;
    }
    proposed.removeDuplicates();
    EXPECT_EQ(proposed.size(), std::size(reports)) << proposed.join(", ").toStdString();
}

}  // namespace
