#pragma once
// The coverage window's list without the window: the branches of the project
// that no run entered since the last reset, with their unit and routine.
//
// Every import builds the list anew from the data it read: the owned branches
// that it shows with no hits. A branch without data (owned by no unit, or
// beyond the program's branches) does not end the scan and is not listed. An
// import that read no result file, or whose files hold no data of any owned
// branch (a program built without the instrumented units), leaves the list
// empty and says so; the next good import fills it. "Reset Measurement" lists
// every owned branch until the next import. The percentage counts the
// branches that units own; with none, the evaluation is an error, never a
// division by zero.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runs/ProfileData.h"

struct TCoverRow {
    std::int32_t Branch = 0;  // 0 for the error row
    std::string Unit;         // the error row's text
    std::string Routine;
};

inline constexpr char kCoverageError[] = "* error in evaluation! *";

class TCoverage {
  public:
    // NoFiles: no result file was read; NoData: the files hold no data of an
    // owned branch.
    enum class TOutcome { Evaluated, NoFiles, NoData, Error };

    void Clear();
    // Lists every owned branch 1 .. `maxHit` as unentered; false (and an empty
    // list) when there are no branches.
    bool Reset(std::int32_t maxHit, const std::string& namesFile, IBranchOwners& owners);
    TOutcome AddCoverageResults(std::int32_t maxHit, const TProfileData& data,
                                const std::string& namesFile, IBranchOwners& owners);

    // Sorted by branch number.
    const std::vector<TCoverRow>& Rows() const { return rows_; }
    // Listed rows of the owned branches, in percent; nothing before an
    // evaluation or without owned branches.
    std::optional<int> UncoveredPercent() const;
    // The export: every row with unit and routine, then every row with its
    // routine; lines end with CR LF.
    std::string ExportText() const;

  private:
    // The owned branches 1 .. `maxHit` with their units.
    std::vector<std::pair<std::int32_t, std::string>> OwnedBranches(std::int32_t maxHit,
                                                                    IBranchOwners& owners);

    std::vector<TCoverRow> rows_;
    std::int64_t ownedTotal_ = 0;
    int cache_ = 0;
};
