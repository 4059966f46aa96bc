#pragma once
// The bugs the bug window shows: every row of the bug table that passes the
// window's filter (TRowFilter), in the table's order or, after a click on the
// title of "Status", "Priority" or "Severity", ordered by "ProjectID;" and that
// field. Without a saved filter in force the filter is the default one,
// "ProjectID=" and the current project, renewed whenever the project changes.
// Rows carry their row id, so edits and deletions reach exactly that row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/BugFilter.h"
#include "database/TableAccess.h"

class TWK_Data;

class TBugList {
  public:
    explicit TBugList(TWK_Data& data);

    // The default filter of `projectID`, unless a saved filter is in force.
    void UseDefaultFilter(std::int32_t projectID);
    // Puts a saved filter in force; throws TFilterError (nothing changes) for
    // a text that does not parse.
    void UseSavedFilter(const std::string& text);
    // Back to the default filter of `projectID`.
    void DropSavedFilter(std::int32_t projectID);
    const std::string& FilterText() const { return filter_.Text(); }
    bool SavedFilterInForce() const { return savedFilter_; }

    // A click on a column title: orders by "ProjectID;" + field for "Status",
    // "Priority" and "Severity"; answers false (order kept) for other fields.
    bool SortByTitle(const std::string& field);
    // "" for the table's order, else e.g. "ProjectID;Severity".
    std::string OrderText() const;

    // Reads the rows anew.
    void Refresh();
    const std::vector<TKeyedRecord>& Rows() const { return rows_; }
    // The position of row id `rowId` among the rows shown, nullopt when absent.
    std::optional<std::size_t> IndexOf(std::int64_t rowId) const;

    // Writes go to the table at once (validated, every post commits); the
    // caller refreshes.
    std::int64_t Insert(const TRecord& row);
    void Update(std::int64_t rowId, const TRecord& row);
    void Remove(std::int64_t rowId);

  private:
    TWK_Data& data_;
    TRowFilter filter_;
    bool savedFilter_ = false;
    std::string orderField_;
    std::vector<TKeyedRecord> rows_;
};
