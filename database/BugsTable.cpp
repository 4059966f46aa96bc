/*
 * Builds, posts and reads rows of the bug table through the data module's database. NewBugRow
 * fills a fresh record with defaults drawn from the lookup table, AddBug inserts a finished
 * record, and Bugs selects those of one project.
 */
#include "database/BugsTable.h"

#include "database/LookupValues.h"
#include "database/TableAccess.h"
#include "database/WK_Data.h"
#include "engine/Trace.h"

TRecord TBugsTable::NewBugRow(std::int32_t projectID, std::int32_t currentProject) {
    NoteLastAction("TWK_Data.CDBugsNewRecord");
    TLookupValues lookup(data_);
    TRecord row;
    row.set("ProjectID", std::int64_t{projectID});
    row.set("Description", data_.texts().Description);
    row.set("ReportedDate", TodayDateTimeText());
    // GetDefaultLookup answers "" when no "People" row is marked default, and then the user's long
    // name is reported instead.
    const std::string person = lookup.GetDefaultLookup("People", currentProject);
    row.set("ReportedBy", person.empty() ? data_.userNameLong() : person);
    row.set("Status", lookup.GetDefaultLookup("Status", currentProject));
    row.set("Priority", std::int64_t{3});
    row.set("Severity", lookup.GetDefaultLookup("Severity", currentProject));
    return row;
}

void TBugsTable::AddBug(const TRecord& row) {
    InsertRecord(data_.db(), BugsTableDef(), row);
    NoteLastAction("CDBugsAfterPost");
}

// The project number is bound as parameter ?1 instead of being written into the condition text.
std::vector<TRecord> TBugsTable::Bugs(std::int32_t projectID) {
    return SelectRecords(data_.db(), BugsTableDef(), "ProjectID = ?1", {std::int64_t{projectID}});
}
