#pragma once
// The profile data of the last import: one entry per branch of each thread of
// each result file read, named by the unit that owns the branch and the
// routine of the branch-name file. The single holder of profile counts; other
// parts ask it through InfoAboutBranch.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runs/ProfileResultFile.h"

class TBranchNameFile;

// Which unit of the project owns a branch number (the project manager).
class IBranchOwners {
  public:
    virtual ~IBranchOwners() = default;
    // The unit's caption, or nothing when no unit owns `branch`. `cache` is
    // the caller's hint for the next question; it starts at 0.
    virtual std::optional<std::string> UnitOfBranch(std::int32_t branch, int& cache) = 0;
};

// Shows a reader's fixed-text message (a plain message box in the program).
class IProfileReadReport {
  public:
    virtual ~IProfileReadReport() = default;
    virtual void ShowReadError(const std::string& text) = 0;
};

inline constexpr char kProfileDamaged[] = "Profile File is damaged!";

// "Error: Could not open ", the file name in double quotes and a full stop.
std::string CouldNotOpenText(const std::string& fileName);

struct TProfileEntry {
    std::string UnitName;
    // Empty when the branch-name file has no record for the branch.
    std::string RoutineName;
    std::int32_t ThreadId = 0;
    std::int32_t BranchNo = 0;
    std::int32_t HitCount = 0;
    std::int32_t TimeMs = 0;
    std::int32_t ExceptCount = 0;
    std::int32_t ExceptTarget = 0;
};

// One thread's block of a result file without its branches (the threads'
// bars and the thread choice of the profile window).
struct TThreadSpan {
    std::int32_t ThreadId = 0;
    std::int32_t StartTime = 0;
    std::int32_t FirstBranch = 0;
    std::int32_t EndTime = 0;

    bool operator==(const TThreadSpan&) const = default;
};

class TProfileData {
  public:
    // Replaces the data by that of `resultFiles`, read in order. A file that
    // cannot be opened or is damaged is reported with its fixed text and
    // skipped whole; the others are still read. Branches that no unit owns get
    // no entry. `branchNames` names the branch-name file (missing: routine
    // names stay empty). `progress`, when given, hears the share of threads
    // read so far, in percent, after each thread.
    void Import(const std::vector<std::string>& resultFiles, const std::string& branchNames,
                IBranchOwners& owners, IProfileReadReport& report,
                const std::function<void(int percent)>& progress = {});
    void Clear();

    // Hits and time summed over every entry of branch `branch` (all threads of
    // all files read); false and zeros when there is none. Answered from an
    // index built by the import.
    bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) const;

    // In reading order: file, thread, branch.
    const std::vector<TProfileEntry>& Entries() const { return entries_; }
    // The threads of the last file that was read whole, in file order.
    const std::vector<TThreadSpan>& LastFileThreads() const { return lastFileThreads_; }
    // How many result files the last import read whole.
    int FilesRead() const { return filesRead_; }

  private:
    void AddThread(const TProfileThread& thread, const TBranchNameFile& names,
                   IBranchOwners& owners);

    struct TBranchTotals {
        std::int64_t Hits = 0;
        std::int64_t TimeMs = 0;
    };

    std::vector<TProfileEntry> entries_;
    std::unordered_map<std::int32_t, TBranchTotals> totals_;
    std::vector<TThreadSpan> lastFileThreads_;
    int filesRead_ = 0;
    int branchCache_ = 0;
};

// The program's one profile store, made on first use.
TProfileData& ProfileResults();
// True once ProfileResults() has made the store, so that callers can ask for
// counts without making it.
bool ProfileResultsExist();
