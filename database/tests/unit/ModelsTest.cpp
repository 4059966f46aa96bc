// The projects list and the routine-metrics list: titles, rows, sorting and
// re-reading.

#include <gtest/gtest.h>

#include "database/FunctionsModel.h"
#include "database/MetricsRecorder.h"
#include "database/ProjectsModel.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

// Reads each row's value in `column` as the model shows it.
std::vector<QString> Column(const TRecordTableModel& model, int column) {
    std::vector<QString> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.push_back(model.data(model.index(row, column)).toString());
    return values;
}

// Returns the id the data module gives the new project.
std::int32_t AddProject(TWK_Data& data, const std::string& name, const std::string& file) {
    TRecord row = data.NewProjectRow();
    row.set("Project", name);
    row.set("ProjectFile", file);
    return data.AddProject(row);
}

}  // namespace

TEST(Models, TheProjectsListShowsItsColumnsInFileOrderAndSorts) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    AddProject(*data, "beta", "/a/one.dpr");
    const auto gamma = AddProject(*data, "Gamma", "/c/three.dpr");
    AddProject(*data, "alpha", "/b/two.dpr");
    TProjectsModel model(TDataTexts::English());
    model.reload(*data);

    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Project Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Delphi Project File (*.dpr)");
    // Before any sort the rows follow the project file: /a, /b and /c give beta, alpha, Gamma.
    EXPECT_EQ(Column(model, 0), (std::vector<QString>{"beta", "alpha", "Gamma"}));

    // The descending sort ignores letter case. Code-point order would have put "Gamma" last, since
    // 'G' sorts before 'b'.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(Column(model, 0), (std::vector<QString>{"Gamma", "beta", "alpha"}));
    // projectID takes a row of the sorted view, so row 0 is Gamma's id.
    EXPECT_EQ(model.projectID(0), gamma);

    AddProject(*data, "delta", "/d/four.dpr");
    model.reload(*data);
    // The reload keeps the descending name sort, so delta falls between Gamma and beta.
    EXPECT_EQ(Column(model, 0), (std::vector<QString>{"Gamma", "delta", "beta", "alpha"}));
}

TEST(Models, TheRoutineListSortsNumbersAsNumbers) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    // The LOC values are 9, 100 and 20. Sorted as text they would give 100, 20, 9.
    TMetricsRecorder(*data).StoreParse(5, {{"U.pas", "Small", "2024-05-17", "01", 1, 9, 1, 0},
                                           {"U.pas", "Large", "2024-05-17", "02", 1, 100, 1, 0},
                                           {"U.pas", "Middle", "2024-05-17", "03", 1, 20, 1, 0}});
    TFunctionsModel model(TDataTexts::German());
    model.reload(*data, 5);

    // The German texts give German column titles.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Änderung"));
    model.sort(6, Qt::AscendingOrder);  // LOC
    EXPECT_EQ(Column(model, 1), (std::vector<QString>{"Small", "Middle", "Large"}));

    // Reloading with -1 leaves the list empty.
    model.reload(*data, -1);
    EXPECT_EQ(model.rowCount(), 0);
}
