/*
 * Builds the coverage list from the branch owners, the profile data and the branch-name file.
 * Reset and AddCoverageResults each empty the list and refill it, and the percentage and the
 * export read what they left. Both walk branches 1 .. maxHit through OwnedBranches, which passes
 * the same cache_ to every UnitOfBranch call; Clear zeroes it, AddCoverageResults does not.
 */
#include "runs/Coverage.h"

#include <cstdio>

#include "engine/Trace.h"
#include "runs/BranchNameFile.h"

void TCoverage::Clear() {
    NoteLastAction("TFrmCover.Clear");
    rows_.clear();
    ownedTotal_ = 0;
    cache_ = 0;
}

std::vector<std::pair<std::int32_t, std::string>> TCoverage::OwnedBranches(std::int32_t maxHit,
                                                                           IBranchOwners& owners) {
    std::vector<std::pair<std::int32_t, std::string>> owned;
    // Branches for which the owners give no unit are left out; a maxHit of 0 or less gives an
    // empty list.
    for (std::int32_t n = 1; n <= maxHit; ++n)
        if (auto unit = owners.UnitOfBranch(n, cache_)) owned.emplace_back(n, std::move(*unit));
    return owned;
}

bool TCoverage::Reset(std::int32_t maxHit, const std::string& namesFile, IBranchOwners& owners) {
    Clear();
    if (maxHit <= 0) return false;
    TBranchNameFile names;
    // Whether Open succeeds is not checked; an unreadable file leaves every routine name empty.
    names.Open(namesFile);
    for (auto& [branch, unit] : OwnedBranches(maxHit, owners))
        rows_.push_back({branch, std::move(unit), names.RoutineName(branch)});
    ownedTotal_ = static_cast<std::int64_t>(rows_.size());
    return true;
}

TCoverage::TOutcome TCoverage::AddCoverageResults(std::int32_t maxHit, const TProfileData& data,
                                                  const std::string& namesFile,
                                                  IBranchOwners& owners) {
    NoteLastAction("TFrmCover.AddCoverageResults");
    rows_.clear();
    ownedTotal_ = 0;
    if (data.FilesRead() == 0) return TOutcome::NoFiles;
    const auto owned = OwnedBranches(maxHit, owners);
    if (owned.empty()) {
        // The error row has branch 0 and carries its text in Unit; ownedTotal_ stays 0, so no
        // percentage is given.
        rows_.push_back({0, kCoverageError, {}});
        return TOutcome::Error;
    }
    TBranchNameFile names;
    names.Open(namesFile);
    bool anyData = false;
    for (const auto& [branch, unit] : owned) {
        std::int64_t hits = 0;
        std::int64_t time = 0;
        if (!data.InfoAboutBranch(branch, hits, time)) continue;
        anyData = true;
        // Only branches with data and zero hits are listed as uncovered.
        if (hits == 0) rows_.push_back({branch, unit, names.RoutineName(branch)});
    }
    if (!anyData) {
        rows_.clear();
        return TOutcome::NoData;
    }
    ownedTotal_ = static_cast<std::int64_t>(owned.size());
    return TOutcome::Evaluated;
}

std::optional<int> TCoverage::UncoveredPercent() const {
    if (ownedTotal_ <= 0) return std::nullopt;
    // Integer division truncates: 7 uncovered out of 30 gives 700 / 30 = 23.
    return static_cast<int>(static_cast<std::int64_t>(rows_.size()) * 100 / ownedTotal_);
}

std::string TCoverage::ExportText() const {
    const auto number = [](std::int32_t branch) {
        char text[16];
        // Right-aligned in six columns, so branch 42 prints as four blanks and "42".
        std::snprintf(text, sizeof text, "%6d", branch);
        return std::string(text);
    };
    std::string text =
        "Complete Information (all uncovered branches)\r\nBranch/ Module/ Function\r\n\r\n";
    for (const TCoverRow& row : rows_) {
        std::string unit = row.Unit;
        // Short unit names are padded to 40 characters so that the routines line up; longer names
        // are kept whole.
        if (unit.size() < 40) unit.resize(40, ' ');
        text += number(row.Branch) + ' ' + unit + row.Routine + "\r\n";
    }
    text += "\r\n\r\nBranch/ Function\r\n\r\n";
    for (const TCoverRow& row : rows_)
        text += number(row.Branch) + ' ' + row.Routine + "\r\n";
    return text;
}
