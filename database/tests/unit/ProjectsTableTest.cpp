// Project rows in the tables: numbers, edits, deletion with everything that
// belongs to a project, and values that do not fit their columns.

#include <gtest/gtest.h>

#include <set>

#include "database/BugsTable.h"
#include "database/DataError.h"
#include "database/LookupValues.h"
#include "database/MetricsRecorder.h"
#include "database/SqliteConnection.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

// Adds a default row with only ProjectFile set and returns the number the table gave it.
std::int32_t AddProject(TWK_Data& data, const std::string& file) {
    TRecord row = data.NewProjectRow();
    row.set("ProjectFile", file);
    return data.AddProject(row);
}

// Gives project `id` one routine, one bug and one area of its own.
void FillProject(TWK_Data& data, std::int32_t id) {
    TMetricsRecorder(data).StoreParse(id, {{"Unit1.pas", "Run", TodayText(), "1F", 2, 10, 1, 20}});
    TBugsTable bugs(data);
    bugs.AddBug(bugs.NewBugRow(id, id));
    // The area is learned under this project's number, so each project owns one distinct area
    // value.
    TLookupValues(data).Learn("Area", "Area of " + std::to_string(id), id);
}

// The defaulted == lets EXPECT_EQ compare whole counts, and PrintTo makes gtest show them readably
// on a failure.
struct Counts {
    int routines, bugs, ownLookups;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(TWK_Data& data, std::int32_t id) {
    const auto details = data.CountDetails(id);
    // Routines and bugs come from CountDetails, and areas from the values learned for this project
    // only.
    return {details.Functions, details.Bugs,
            static_cast<int>(TLookupValues(data).Values("Area", id).size())};
}

void PrintTo(const Counts& c, std::ostream* out) {
    *out << c.routines << " routines, " << c.bugs << " bugs, " << c.ownLookups << " areas";
}

}  // namespace

TEST(ProjectsTable, ANewProjectHasTheDefaultsAndAFreshNonZeroNumber) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    std::set<std::int32_t> ids;
    for (int i = 0; i < 300; ++i)
        ids.insert(AddProject(*data, "/p/" + std::to_string(i) + ".dpr"));

    // 300 adds give 300 distinct numbers. The smallest is above 0, so every number is positive.
    EXPECT_EQ(ids.size(), 300u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_GT(*ids.begin(), 0);
    const auto row = data->FindProject(*ids.begin());
    ASSERT_TRUE(row);
    // A new row holds the defaults: the name "noname", the creator "Tester" and today's date.
    EXPECT_EQ(row->textOr("Project"), "noname");
    EXPECT_EQ(row->textOr("Creator"), "Tester");
    EXPECT_EQ(row->textOr("Created"), TodayText());
}

TEST(ProjectsTable, ARenamedProjectKeepsItsNumberAndFile) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    const auto id = AddProject(*data, "/work/app.dpr");
    auto row = *data->FindProject(id);
    row.set("Project", "Accounting");
    ASSERT_TRUE(data->UpdateProject(row));

    // The row is found again through a newly opened store, by its file, to show that the rename
    // reached disk.
    const auto reread = OpenData(folder)->FindProjectByFile("/work/app.dpr");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->textOr("Project"), "Accounting");
    EXPECT_EQ(reread->integer("ID"), id);
}

TEST(ProjectsTable, DeletingAProjectRemovesItsRoutinesBugsAndLookupValuesOnly) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    const auto doomed = AddProject(*data, "/work/doomed.dpr");
    const auto kept = AddProject(*data, "/work/kept.dpr");
    FillProject(*data, doomed);
    FillProject(*data, kept);

    data->DeleteProject(doomed);

    EXPECT_FALSE(data->FindProject(doomed));
    EXPECT_EQ(CountsOf(*data, doomed), (Counts{0, 0, 0}));
    EXPECT_EQ(CountsOf(*data, kept), (Counts{1, 1, 1}));
    // The kept project still sees the 7 seeded Status values, so deleting another project leaves
    // the shared seed rows alone.
    EXPECT_EQ(TLookupValues(*data).Values("Status", kept).size(), 7u);
}

TEST(ProjectsTable, ADeletionThatFailsHalfwayChangesNothing) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    const auto id = AddProject(*data, "/work/app.dpr");
    FillProject(*data, id);
    // The lookup file refuses deletions, after routines and bugs were deleted
    // inside the transaction.
    TSqliteConnection(folder.file("lookup.cds"))
        .exec(
            "CREATE TRIGGER Refuse BEFORE DELETE ON Lookup BEGIN SELECT RAISE(ABORT, "
            "'refused'); END");

    // The trigger aborts the lookup deletion, which comes after the routines and bugs were
    // deleted. The whole transaction is rolled back, so all three counts stay at one.
    EXPECT_THROW(data->DeleteProject(id), TDataError);

    EXPECT_TRUE(data->FindProject(id));
    EXPECT_EQ(CountsOf(*data, id), (Counts{1, 1, 1}));
}

TEST(ProjectsTable, ValuesThatDoNotFitAreRefusedNeverCut) {
    struct Case {
        const char* name;
        const char* column;
        TFieldValue value;
    };
    const Case cases[] = {
        {"path longer than 255", "ProjectFile", "/" + std::string(255, 'p')},
        {"name longer than 40", "Project", std::string(41, 'n')},
        {"symbols longer than 120", "CompilerSyms", std::string(121, 'S')},
        {"required name missing", "Project", TFieldValue{}},
        {"number where a text belongs", "CopyrightText", std::int64_t{7}},
        {"reserved-word case beyond 16 bits", "PasWordStyle", std::int64_t{40000}},
    };
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecord row = data->NewProjectRow();
        // Each case sets one bad value on a fresh default row. The error message has to name the
        // column.
        row.set(c.column, c.value);
        try {
            data->AddProject(row);
            ADD_FAILURE() << "accepted";
        } catch (const TDataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.column), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(data->Projects().empty());
    // Exactly at the limit is accepted, in characters rather than bytes.
    TRecord row = data->NewProjectRow();
    // 38 ASCII letters plus two letters of two UTF-8 bytes each make 40 characters in 42 bytes.
    // Beside it, the path is 255 characters, its limit.
    row.set("Project", std::string(38, 'a') + "\xC3\xA4\xC3\xB6");  // 40 characters, 42 bytes
    row.set("ProjectFile", "/" + std::string(254, 'p'));
    EXPECT_NO_THROW(data->AddProject(row));
}
