#pragma once
// The project manager's cache of unit figures, kept from one run of the
// program to the next in the project's statistics file (".pd"). Open loads
// (or creates) the file of a project; Close writes it back. A row is reused
// for a unit only while the unit file is unchanged: its stored date is not
// older than the file's and its stored size equals the file's. Every unit
// that the list shows is marked `Contained`, so the projects overview leaves
// out units that left the project.

#include <cstdint>
#include <string>

#include "database/ProjectStatistics.h"

struct TProjectRow;

// The file date of `path` in packed form (date and time to two seconds, as
// the statistics store it); 0 when the file cannot be read.
std::uint32_t PackedFileDate(const std::string& path);

class TUnitMetricsCache {
  public:
    void Open(const std::string& projectFile);
    // Saves and forgets the open project's statistics; nothing when none is open.
    void Close();
    // The project now lies at `projectFile`: its statistics go with it, and
    // the file of the old place stays as it was.
    void MoveTo(const std::string& projectFile);

    // Fills the row's figures (and its file name as stored) from a cache row
    // that is still valid, or else stores the row's figures.
    void LoadUnitMetrics(TProjectRow& row);
    // Writes the row's figures, file date and size; not for a missing unit.
    void StoreUnitMetrics(const TProjectRow& row);

    const TProjectStatistics& Statistics() const { return statistics_; }

  private:
    std::string projectFile_;  // empty while no project is open
    TProjectStatistics statistics_;
};
