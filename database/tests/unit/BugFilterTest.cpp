// The bug filter language: accepted texts with the rows they pass, refused
// texts (unknown fields, bad syntax, SQL-like text) and the table left as it
// was, and the bug list's default filter and title-click order.

#include <gtest/gtest.h>

#include "database/BugFilter.h"
#include "database/BugList.h"
#include "database/TableAccess.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

// Every fixture row gets the same ReportedDate, which the date case below relies on.
TRecord Bug(std::int64_t project, const std::string& description, const std::string& status,
            std::int64_t priority, const std::string& severity) {
    TRecord row;
    row.set("ProjectID", project);
    row.set("Description", description);
    row.set("Status", status);
    row.set("Priority", priority);
    row.set("Severity", severity);
    row.set("ReportedDate", std::string("2024-05-17 00:00:00"));
    return row;
}

// Four rows in projects 1 and 2. Only "It's slow" has an Area, so the other three hold null there.
std::vector<TRecord> Fixture() {
    std::vector<TRecord> rows{
        Bug(1, "Crash on start", "reported", 3, "crash"), Bug(1, "It's slow", "fixed", 1, "minor"),
        Bug(2, "Zürich umlaut", "Reported", 10, "major"), Bug(2, "100% CPU", "closed", 2, "crash")};
    rows[1].set("Area", std::string("Module Main"));
    return rows;
}

// The descriptions of the fixture rows that pass `text`, joined by "|".
std::string Passing(const std::string& text) {
    std::string joined;
    // The expected strings list rows in fixture order, which is the order FilterRows returns them.
    for (const TRecord& row : FilterRows(Fixture(), TRowFilter(text, BugsTableDef())))
        joined.append(joined.empty() ? "" : "|").append(row.textOr("Description"));
    return joined;
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

TEST(BugFilter, AcceptedTextsPassTheirRows) {
    // Field names and text comparisons ignore letter case: 'reported' passes "Reported" and 'zür%'
    // passes "Zürich". "Priority > 9" passes only 10, so numbers compare as numbers, where text
    // order would have put "10" before "9". A null Area fails both = and <>, yet "not Area = 'x'"
    // passes it. '100_ %' needs exactly one character after "100" and then a space. '2024-05-17
    // 00:00:00' sorts after '2024-05-17', so every row passes the date case.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "Crash on start|It's slow|Zürich umlaut|100% CPU"},
        {"ProjectID=1", "Crash on start|It's slow"},
        {"projectid = 2", "Zürich umlaut|100% CPU"},
        {"Status='reported'", "Crash on start|Zürich umlaut"},
        {"Priority >= 3", "Crash on start|Zürich umlaut"},
        {"Priority < 3 and not (Severity = 'crash')", "It's slow"},
        {"Priority > 9", "Zürich umlaut"},
        {"Description = 'It''s slow'", "It's slow"},
        {"Description LIKE 'zür%'", "Zürich umlaut"},
        {"Description like '100_ %'", "100% CPU"},
        {"Description like '%s%'", "Crash on start|It's slow"},
        {"Area is null", "Crash on start|Zürich umlaut|100% CPU"},
        {"Area is not null", "It's slow"},
        {"Area = 'x' or not Area = 'x'", "Crash on start|It's slow|Zürich umlaut|100% CPU"},
        {"Area <> 'x'", "It's slow"},
        {"(ProjectID=1 or ProjectID=2) and Severity<>'crash'", "It's slow|Zürich umlaut"},
        {"ReportedDate >= '2024-05-17'", "Crash on start|It's slow|Zürich umlaut|100% CPU"},
        {"ProjectID=-1", ""},
    };
    for (const auto& [text, rows] : cases)
        EXPECT_EQ(Passing(text), rows) << text;
}

TEST(BugFilter, RefusesUnknownFieldsBadSyntaxAndSql) {
    // The refused texts include names outside the table (rowid too), a dangling operator, an
    // unbalanced bracket or quote, a misspelled keyword, a non-text LIKE pattern, a statement
    // separator, a comment, a bare constant, an IN list, double quotes, and nesting thousands
    // deep.
    const std::vector<std::string> refused{
        "Nonsense=1",
        "rowid=1",
        "ProjectID=",
        "ProjectID=1 and",
        "(ProjectID=1",
        "ProjectID=1)",
        "Status='open",
        "Status is nul",
        "Description like 5",
        "ProjectID=1; DROP TABLE Bugs",
        "ProjectID=1 -- comment",
        "1=1",
        "ProjectID=1 or 1=1",
        "ProjectID in (1,2)",
        "ProjectID=1 union select * from Projects",
        "Status=\"open\"",
        "ProjectID=12abc",
        Repeated("(", 5000) + "ProjectID=1" + Repeated(")", 5000),
        Repeated("not ", 4000) + "ProjectID=1",
    };
    for (const std::string& text : refused) {
        // Each text must be refused both ways: the constructor throws, and Check returns something
        // non-empty. The trace is cut to 60 characters to keep the very long texts readable.
        EXPECT_THROW(TRowFilter(text, BugsTableDef()), TFilterError) << text.substr(0, 60);
        EXPECT_FALSE(TRowFilter::Check(text, BugsTableDef()).empty());
    }
}

TEST(BugFilter, HostileTextLeavesTheTableUntouched) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TBugList list(*data);
    for (const TRecord& row : Fixture())
        list.Insert(row);
    // Dropping the saved filter for project 1 puts "ProjectID=1" in force (see the last test
    // below).
    list.DropSavedFilter(1);
    EXPECT_THROW(list.UseSavedFilter("ProjectID=1; DELETE FROM Bugs"), TFilterError);
    EXPECT_THROW(list.UseSavedFilter("'); DROP TABLE Bugs; --"), TFilterError);
    // After both refusals the previous filter is still in force, and the file still counts all
    // four rows.
    list.Refresh();
    EXPECT_EQ(list.FilterText(), "ProjectID=1");
    EXPECT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(QueryFile(folder.file("bugs.cds"), "SELECT count(*) FROM Bugs"),
              std::vector<std::string>{"4"});
}

TEST(BugFilter, PathologicalLikePatternsFinish) {
    // The row holds 190 letters 'a' and no 'b', so the pattern of 60 '%' then "a%b" can only fail.
    // The test checks that matching finishes.
    TRecord row = Bug(1, std::string(190, 'a'), "x", 1, "y");
    const TRowFilter filter("Description like '" + std::string(60, '%') + "a%b'", BugsTableDef());
    EXPECT_FALSE(filter.Accepts(row));
}

TEST(BugList, DefaultFilterFollowsTheProjectUntilASavedOneIsInForce) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TBugList list(*data);
    for (const TRecord& row : Fixture())
        list.Insert(row);
    list.Refresh();
    // Before any project is chosen, the default filter is "ProjectID=-1", which no row passes.
    EXPECT_EQ(list.FilterText(), "ProjectID=-1");
    EXPECT_TRUE(list.Rows().empty());
    list.UseDefaultFilter(2);
    list.Refresh();
    EXPECT_EQ(list.Rows().size(), 2u);
    list.UseSavedFilter("Severity='crash'");
    // While a saved filter is in force, choosing a project does not replace it. Dropping the saved
    // filter brings back the default for the project last passed.
    list.UseDefaultFilter(1);
    list.Refresh();
    EXPECT_EQ(list.FilterText(), "Severity='crash'");
    EXPECT_EQ(list.Rows().size(), 2u);
    list.DropSavedFilter(1);
    EXPECT_EQ(list.FilterText(), "ProjectID=1");
}

TEST(BugList, OnlyStatusPriorityAndSeverityTitlesOrder) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TBugList list(*data);
    for (const TRecord& row : Fixture())
        list.Insert(row);
    // An empty saved filter passes all four rows.
    list.UseSavedFilter("");
    const auto descriptions = [&list] {
        list.Refresh();
        std::string joined;
        for (const auto& row : list.Rows())
            joined += row.Row.textOr("Description") + "|";
        return joined;
    };
    // The table's own order: ProjectID, Priority.
    EXPECT_EQ(descriptions(), "It's slow|Crash on start|100% CPU|Zürich umlaut|");
    // A click on Description is refused, so the order text stays empty and the rows keep the
    // table's order.
    EXPECT_FALSE(list.SortByTitle("Description"));
    EXPECT_EQ(list.OrderText(), "");
    EXPECT_EQ(descriptions(), "It's slow|Crash on start|100% CPU|Zürich umlaut|");
    EXPECT_TRUE(list.SortByTitle("Severity"));
    // Severity is sorted within ProjectID: in project 1 "crash" comes before "minor", and in
    // project 2 "crash" comes before "major".
    EXPECT_EQ(list.OrderText(), "ProjectID;Severity");
    EXPECT_EQ(descriptions(), "Crash on start|It's slow|100% CPU|Zürich umlaut|");
}
