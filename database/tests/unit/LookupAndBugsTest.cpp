// Lookup values: defaults of a category, values learned from bug columns, and
// the defaults of a new bug.

#include <gtest/gtest.h>

#include <algorithm>

#include "database/BugsTable.h"
#include "database/LookupValues.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

// The count is exact and case-sensitive, so it only proves no duplicate because Learn refuses
// other spellings.
int CountOf(const std::vector<std::string>& values, const std::string& value) {
    return static_cast<int>(std::count(values.begin(), values.end(), value));
}

// The values of category `code` marked as default among every project's and
// project `project`'s own rows.
std::vector<std::string> Defaults(const TTempDataFolder& folder, const std::string& code,
                                  std::int32_t project) {
    // Rows with Project 0 belong to every project, so both they and the project's own rows are
    // searched.
    return QueryFile(folder.file("lookup.cds"),
                     "SELECT Lookup FROM Lookup WHERE IsDefault = 1 AND LCode = '" + code +
                         "' AND Project IN (0, " + std::to_string(project) + ")");
}

}  // namespace

TEST(LookupAndBugs, ANewBugTakesTheDefaults) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    const TRecord bug = TBugsTable(*data).NewBugRow(17, 17);

    EXPECT_EQ(bug.integer("ProjectID"), 17);
    // These values are the defaults the lookup file holds once OpenData has opened it.
    EXPECT_EQ(bug.textOr("Status"), "reported");
    EXPECT_EQ(bug.textOr("Severity"), "crash");
    EXPECT_EQ(bug.integer("Priority"), 3);
    EXPECT_EQ(bug.textOr("ReportedBy"), "Tester");
    // The reported date is today's date at midnight.
    EXPECT_EQ(bug.textOr("ReportedDate"), TodayText() + " 00:00:00");
    EXPECT_EQ(bug.textOr("Description"), "Provide a short description here");
    TBugsTable(*data).AddBug(bug);
    EXPECT_EQ(TBugsTable(*data).Bugs(17).size(), 1u);
}

TEST(LookupAndBugs, WithoutADefaultPersonTheUserReports) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TLookupValues(*data).SetDefaultLookup("People", "nobody known", -1);
    data->setUserNameLong("Other User");
    // The name changed after opening is the one used, read when the row is built.
    EXPECT_EQ(TBugsTable(*data).NewBugRow(5, 5).textOr("ReportedBy"), "Other User");
}

TEST(LookupAndBugs, ATypedValueIsLearnedOnceWhateverItsLetterCase) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TLookupValues lookup(*data);

    // Learn returns true only when it adds a value. "WAITING" repeats "waiting" in another case,
    // and "Reported" is refused as already present for Status.
    EXPECT_TRUE(lookup.Learn("Status", "waiting", 17));
    EXPECT_FALSE(lookup.Learn("Status", "WAITING", 17));
    EXPECT_FALSE(lookup.Learn("Status", "Reported", 17));
    EXPECT_TRUE(lookup.Learn("FixedBy", "Ann", 17));
    // FixedBy and VerifiedBy both feed People, so "ann" after "Ann" counts as a repeat.
    EXPECT_FALSE(lookup.Learn("VerifiedBy", "ann", 17));
    EXPECT_FALSE(lookup.Learn("Status", "", 17));
    EXPECT_FALSE(lookup.Learn("Description", "not a lookup column", 17));

    // Status and People values show up for project 99 too, so they are not tied to the project
    // they were typed in.
    EXPECT_EQ(CountOf(lookup.Values("Status", 99), "waiting"), 1);
    EXPECT_EQ(CountOf(lookup.Values("People", 99), "Ann"), 1);
}

TEST(LookupAndBugs, AnAreaBelongsToTheProjectItWasTypedIn) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TLookupValues lookup(*data);

    EXPECT_TRUE(lookup.Learn("Area", "Printing", 17));
    EXPECT_FALSE(lookup.Learn("Area", "printing", 17));
    // An Area is kept per project: "printing" repeats in 17, while "Printing" is new in 18, and
    // project 19 sees none.
    EXPECT_TRUE(lookup.Learn("Area", "Printing", 18));

    EXPECT_EQ(lookup.Values("Area", 17), std::vector<std::string>{"Printing"});
    EXPECT_TRUE(lookup.Values("Area", 19).empty());
}

TEST(LookupAndBugs, SetDefaultLeavesExactlyOneDefaultInTheCategory) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TLookupValues lookup(*data);
    lookup.Learn("Area", "GUI", 17);
    lookup.Learn("Area", "Core", 17);

    // "COSMETIC" matches a stored value regardless of case, and the stored spelling "cosmetic"
    // becomes the default.
    lookup.SetDefaultLookup("Severity", "COSMETIC", 17);
    lookup.SetDefaultLookup("Area", "GUI", 17);
    lookup.SetDefaultLookup("Area", "Core", 17);

    // Setting GUI and then Core leaves only Core marked as the Area default. The default belongs
    // to project 17, so project 18 gets "".
    EXPECT_EQ(Defaults(folder, "Severity", 17), std::vector<std::string>{"cosmetic"});
    EXPECT_EQ(lookup.GetDefaultLookup("Severity", 17), "cosmetic");
    EXPECT_EQ(Defaults(folder, "Area", 17), std::vector<std::string>{"Core"});
    EXPECT_EQ(lookup.GetDefaultLookup("Area", 17), "Core");
    EXPECT_EQ(lookup.GetDefaultLookup("Area", 18), "");
}
