#pragma once
// The rows of the bug table that this module decides: a new bug's defaults,
// posting a bug, and the bugs of one project. Editing and filtering belong to
// the bug window. The data module's lookup table must be open.

#include <cstdint>
#include <vector>

#include "database/Record.h"

class TWK_Data;

class TBugsTable {
  public:
    explicit TBugsTable(TWK_Data& data) : data_(data) {}

    // A new bug of project `projectID`: the description prompt, today, the
    // default person (else the user), the default status and severity of the
    // current project, priority 3.
    TRecord NewBugRow(std::int32_t projectID, std::int32_t currentProject);
    void AddBug(const TRecord& row);
    std::vector<TRecord> Bugs(std::int32_t projectID);

  private:
    TWK_Data& data_;
};
