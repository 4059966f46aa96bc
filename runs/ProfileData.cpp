/*
 * Keeps the profile counts in one process-wide TProfileData, made lazily by ProfileResults. Import
 * clears the store, opens the branch-name file and reads each result file through
 * ReadProfileResultFile. For each file read whole, it records the thread spans and hands every
 * thread to AddThread. AddThread makes an entry for each owned branch and adds its hits and time
 * to totals_. InfoAboutBranch answers from totals_ without scanning entries_.
 */
#include "runs/ProfileData.h"

#include <memory>

#include "engine/Trace.h"
#include "runs/BranchNameFile.h"

namespace {

// A function-local static: it is null until ProfileResults fills it, and ProfileResultsExist tests
// for that.
std::unique_ptr<TProfileData>& Store() {
    static std::unique_ptr<TProfileData> store;
    return store;
}

}  // namespace

std::string CouldNotOpenText(const std::string& fileName) {
    return "Error: Could not open \"" + fileName + "\".";
}

void TProfileData::Import(const std::vector<std::string>& resultFiles,
                          const std::string& branchNames, IBranchOwners& owners,
                          IProfileReadReport& report,
                          const std::function<void(int percent)>& progress) {
    Clear();
    TBranchNameFile names;
    names.Open(branchNames);
    for (std::size_t index = 0; index < resultFiles.size(); ++index) {
        const std::string& file = resultFiles[index];
        TProfileResult result;
        // The failure cases break without touching filesRead_ or lastFileThreads_, so the spans of
        // the previous file read whole stay.
        switch (ReadProfileResultFile(file, result)) {
            case TProfileReadStatus::CannotOpen:
                report.ShowReadError(CouldNotOpenText(file));
                break;
            case TProfileReadStatus::Damaged:
                report.ShowReadError(kProfileDamaged);
                break;
            case TProfileReadStatus::Read:
                // Emptied for each file read whole, so in the end it holds the threads of the last
                // such file only.
                lastFileThreads_.clear();
                for (std::size_t t = 0; t < result.Threads.size(); ++t) {
                    const TProfileThread& thread = result.Threads[t];
                    lastFileThreads_.push_back(
                        {thread.ThreadId, thread.StartTime, thread.FirstBranch, thread.EndTime});
                    AddThread(thread, names, owners);
                    if (progress) {
                        // In 64 bits: files x threads x 100 overflows nothing.
                        const std::int64_t done =
                            static_cast<std::int64_t>(index) * 100 +
                            static_cast<std::int64_t>(t + 1) * 100 /
                                static_cast<std::int64_t>(result.Threads.size());
                        progress(
                            static_cast<int>(done / static_cast<std::int64_t>(resultFiles.size())));
                    }
                }
                ++filesRead_;
                break;
        }
    }
}

void TProfileData::AddThread(const TProfileThread& thread, const TBranchNameFile& names,
                             IBranchOwners& owners) {
    for (std::size_t index = 0; index < thread.Branches.size(); ++index) {
        // Branch numbers count from 1: Branches[0] is branch 1. branchCache_ carries the owners'
        // hint across threads and files until Clear.
        const auto branch = static_cast<std::int32_t>(index + 1);
        const std::optional<std::string> unit = owners.UnitOfBranch(branch, branchCache_);
        // A branch that no unit owns gets neither an entry nor a total.
        if (!unit) continue;
        const TBranchCounts& counts = thread.Branches[index];
        entries_.push_back({*unit, names.RoutineName(branch), thread.ThreadId, branch, counts.Hits,
                            counts.Time, counts.Excepts, counts.ExceptTarget});
        // operator[] makes a zeroed total the first time a branch is seen. The sums are 64-bit
        // because the int32 counts add up over threads and files.
        TBranchTotals& totals = totals_[branch];
        totals.Hits += counts.Hits;
        totals.TimeMs += counts.Time;
    }
}

void TProfileData::Clear() {
    entries_.clear();
    totals_.clear();
    lastFileThreads_.clear();
    filesRead_ = 0;
    // The hint must start at 0 again, as IBranchOwners expects.
    branchCache_ = 0;
}

bool TProfileData::InfoAboutBranch(std::int32_t branch, std::int64_t& hits,
                                   std::int64_t& timeMs) const {
    NoteLastAction("TFrmProfile.InfoAboutBranch " + std::to_string(branch));
    const auto found = totals_.find(branch);
    // When the branch is missing, both outputs are set to zero, not left as they were.
    hits = found == totals_.end() ? 0 : found->second.Hits;
    timeMs = found == totals_.end() ? 0 : found->second.TimeMs;
    return found != totals_.end();
}

TProfileData& ProfileResults() {
    // Made on the first call and kept for the rest of the program.
    if (!Store()) Store() = std::make_unique<TProfileData>();
    return *Store();
}

bool ProfileResultsExist() {
    return Store() != nullptr;
}
