// The table-usage list window on the offscreen platform: the entries split
// into their columns, "Line" sorts by number, the jump (a form file through a
// converted copy of its own), the export in the present order, and an empty
// list without selection or report.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "database/reports/DatabaseReports.h"
#include "ui/database/DBFuncsWindow.h"
#include "ui/database/TableUsageWindow.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"

namespace {

// Keeps every ShowFileAt call in order, path with line, so a test can see where each jump went
// without an editor.
class RecordingTarget : public IRoutineSourceTarget {
  public:
    void ShowFileAt(const QString& path, int line) override { shown.push_back({path, line}); }
    std::vector<std::pair<QString, int>> shown;
};

// Builds the window over a host whose callbacks all land in this fixture: Source hands out the
// recording target, OpenDocument reads the exported file back as UTF-8, and ShowReport keeps only
// the number of rows it got.
class TableUsageWindowTest : public ::testing::Test {
  protected:
    TableUsageWindowTest() {
        TTableUsageHost host;
        host.Source = [this] { return &target; };
        host.OpenDocument = [this](const QString& path) {
            QFile file(path);
            // An export file that can't be opened leaves exported unchanged, and the export
            // comparison then fails.
            if (file.open(QIODevice::ReadOnly)) exported = QString::fromUtf8(file.readAll());
        };
        host.ShowReport = [this](const std::vector<TTableUsageRow>& rows) {
            reported.push_back(rows.size());
        };
        window = std::make_unique<TFrmDBAnalysis>(nullptr, host);
    }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // Reads one column top to bottom as the table now shows it, so after a sort it returns the
    // sorted order.
    QStringList column(int column) const {
        QStringList texts;
        for (int row = 0; row < window->LVTables->rowCount(); ++row)
            texts << window->LVTables->item(row, column)->text();
        return texts;
    }

    // Declared before window, so it is built before the window and destroyed after it.
    TScriptedDialogs scripted;
    QTemporaryDir folder;
    RecordingTarget target;
    QString exported;
    std::vector<std::size_t> reported;
    std::unique_ptr<TFrmDBAnalysis> window;
};

}  // namespace

TEST_F(TableUsageWindowTest, ListsJumpsSortsAndExports) {
    QFile form(path("Main.dfm"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly));
    form.write("object Form1: TForm1\n  object Q: TQuery\n    TableName = 'ORDERS'\n  end\nend\n");
    form.close();
    // Each entry is "table,path,line"; the third path holds ", " itself, and the check below
    // expects that whole path in column 1, so only the first and last commas may split an entry.
    window->ShowLines({"CUSTOMERS," + path("main.pas").toStdString() + ",12",
                       "ORDERS," + path("Main.dfm").toStdString() + ",3",
                       "ITEMS," + path("a, b.pas").toStdString() + ",9"});
    EXPECT_EQ(column(0), (QStringList{"CUSTOMERS", "ORDERS", "ITEMS"}));
    EXPECT_EQ(column(1)[2], path("a, b.pas"));
    SaveShot(*window, "table-usage");

    window->LVTables->setCurrentCell(0, 0);
    window->BtnSrcClick();
    window->LVTables->setCurrentCell(1, 0);
    window->BtnSrcClick();
    ASSERT_EQ(target.shown.size(), 2u);
    EXPECT_EQ(target.shown[0], std::make_pair(path("main.pas"), 12));
    EXPECT_EQ(target.shown[1].second, 3);
    EXPECT_TRUE(target.shown[1].first.endsWith("Main.txt"));
    EXPECT_FALSE(QFile::exists(path("Main.txt")));

    // The line column has to sort as numbers: as text "12" would come before "3" and "9".
    window->LVTables->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(column(2), (QStringList{"3", "9", "12"}));
    // The export follows the present order, one tab-separated row per entry.
    window->BtnExportClick();
    EXPECT_EQ(exported, "ORDERS\t" + path("Main.dfm") + "\t3\nITEMS\t" + path("a, b.pas") +
                            "\t9\nCUSTOMERS\t" + path("main.pas") + "\t12\n");
    window->BitBtn2Click();
    EXPECT_EQ(reported, std::vector<std::size_t>{3});
}

TEST_F(TableUsageWindowTest, ABrokenFormOpensNothingAndAnEmptyListReportsNothing) {
    QFile form(path("Broken.dfm"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly));
    form.write("object Form1: TForm1\n  Caption =\n");
    form.close();
    // One entry points into a form that ends in the middle of a property, the other has "line"
    // where a number belongs; neither jump reaches the target.
    window->ShowLines({"X," + path("Broken.dfm").toStdString() + ",2", "Y,main.pas,line"});
    for (int row : {0, 1}) {
        window->LVTables->setCurrentCell(row, 0);
        window->BtnSrcClick();
    }
    EXPECT_TRUE(target.shown.empty());

    // An empty list leaves no current row, and the report button then does not call ShowReport at
    // all.
    window->ShowLines({});
    EXPECT_EQ(window->LVTables->rowCount(), 0);
    EXPECT_EQ(window->LVTables->currentRow(), -1);
    window->BitBtn2Click();
    EXPECT_TRUE(reported.empty());
}
