#pragma once
// The pick-list values of the bug tracker in the lookup table: the seed rows of
// a new table, the default value of a category, and the values learned while
// bugs are edited. A value with Project 0 is offered in every project, any
// other only in its own. Categories and values compare without letter case.
// The data module's lookup table must be open (TWK_Data::OpenLookup).

#include <cstdint>
#include <string>
#include <vector>

#include "database/DataTexts.h"
#include "database/Record.h"

class TWK_Data;

class TLookupValues {
  public:
    explicit TLookupValues(TWK_Data& data) : data_(data) {}

    // The rows of a new lookup table: seven "Status" and five "Severity" values
    // (the first of each the default) and the user as the default "People".
    static std::vector<TRecord> SeedRows(const TDataTexts& texts, const std::string& userNameLong);

    // The default of category `code`: one for every project wins over one of
    // the current project; "" when there is none.
    std::string GetDefaultLookup(const std::string& code, std::int32_t currentProject);
    // Makes `value` the only default of its category among the rows of every
    // project and of the current one, in one transaction. A value that is not
    // in the table leaves the category without a default.
    void SetDefaultLookup(const std::string& code, const std::string& value,
                          std::int32_t currentProject);

    // Learns the value typed into bug column `bugColumn` ("Status", "Severity",
    // "Area", "ReportedBy", "FixedBy", "VerifiedBy"): appends it to its
    // category unless it is there already (areas per current project, the
    // others for every project). Answers true when a row was added, so the
    // caller can extend its pick lists. Empty values and other columns are not
    // learned.
    bool Learn(const std::string& bugColumn, const std::string& value, std::int32_t currentProject);

    // The values offered in the current project for category `code`.
    std::vector<std::string> Values(const std::string& code, std::int32_t currentProject);
    // The rows offered in the current project for category `code`, in order.
    std::vector<TRecord> Rows(const std::string& code, std::int32_t currentProject);
    // Every category once, in the table's order.
    std::vector<std::string> Categories();
    // Adds `value` to category `code` for every project; false (nothing added)
    // when the category holds it for every project already, in any letter case.
    bool AddForAllProjects(const std::string& code, const std::string& value);
    // Deletes one row of `value` in category `code`: the one for every project,
    // else the current project's; false when there is neither.
    bool Remove(const std::string& code, const std::string& value, std::int32_t currentProject);

  private:
    TWK_Data& data_;
};
