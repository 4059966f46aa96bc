/*
 * Keeps each unit's figures in the project's statistics between runs. Open loads a project's
 * statistics and Close saves them. In between, LoadUnitMetrics either copies a still-valid row's
 * figures into a project row, or, when the row is absent or stale, hands over to StoreUnitMetrics.
 * StoreUnitMetrics writes the row's current figures together with the file's packed date and size.
 * Rows are keyed by the unit's file name without its folder, and both methods do nothing while no
 * project file is set.
 */
#include "runs/UnitMetricsCache.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "database/DataError.h"
#include "runs/ProjectManager.h"

namespace fs = std::filesystem;

namespace {

// The statistics column of each of the list's five figures, in list order.
const char* const kFigureColumns[] = {"CyclComp", "Nesting", "NumProc", "NumCode", "MaxProc"};

// This is the cache key: only the name part is used, so units with the same name in different
// folders share one row.
std::string FileNamePart(const std::string& file) {
    return fs::path(file).filename().string();
}

// Gives -1 when the size cannot be read.
std::int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

// Empty or non-numeric text gives no figure, and so does text that std::stoll rejects as out of
// range; StoreUnitMetrics then leaves that column unset.
std::optional<std::int64_t> Figure(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Packs the local modification time from the high field down: years since 1980 from bit 25, month
// from bit 21, day from bit 16, hour from bit 11, minute from bit 5, and seconds halved in the low
// bits. Later times therefore give larger numbers; for example, 13:45:31 stores 13, 45 and 15.
// Times before 1980 give 0.
std::uint32_t PackedFileDate(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    std::tm local{};
    if (!localtime_r(&status.st_mtime, &local) || local.tm_year < 80) return 0;
    return static_cast<std::uint32_t>(local.tm_year - 80) << 25 |
           static_cast<std::uint32_t>(local.tm_mon + 1) << 21 |
           static_cast<std::uint32_t>(local.tm_mday) << 16 |
           static_cast<std::uint32_t>(local.tm_hour) << 11 |
           static_cast<std::uint32_t>(local.tm_min) << 5 |
           static_cast<std::uint32_t>(local.tm_sec / 2);
}

void TUnitMetricsCache::Open(const std::string& projectFile) {
    // Closing first writes the previous project's statistics before they are replaced.
    Close();
    statistics_.Load(projectFile);
    projectFile_ = projectFile;
}

void TUnitMetricsCache::Close() {
    if (projectFile_.empty()) return;
    // Saved before the reset so that the figures gathered since Open reach the file.
    statistics_.Save(projectFile_);
    statistics_ = TProjectStatistics();
    projectFile_.clear();
}

void TUnitMetricsCache::MoveTo(const std::string& projectFile) {
    // Only the path changes: nothing is written now, and the next Close saves to the new place.
    // With no project open it does nothing.
    if (!projectFile_.empty()) projectFile_ = projectFile;
}

void TUnitMetricsCache::LoadUnitMetrics(TProjectRow& row) {
    if (projectFile_.empty() || row.Missing()) return;
    const std::string& file = row.Module.ModuleFile;
    const auto cached = statistics_.Find(FileNamePart(file));
    const auto scanned = cached ? cached->integer("Scanned") : std::nullopt;
    // The row is valid when the stored date is at least the file's current packed date and the
    // sizes match; a missing Scanned value makes the row stale.
    const bool valid = scanned && static_cast<std::uint32_t>(*scanned) >= PackedFileDate(file) &&
                       cached->integer("FSize") == FileSize(file);
    if (!valid) {
        // The stale or absent row is replaced with whatever figures the row holds now.
        StoreUnitMetrics(row);
        return;
    }
    for (std::size_t index = 0; index < row.Metrics.size(); ++index) {
        const auto figure = cached->integer(kFigureColumns[index]);
        // A column with no stored value shows as empty text.
        row.Metrics[index] = figure ? std::to_string(*figure) : std::string();
    }
    // Marks the unit as still listed, so that it stays in the projects overview.
    statistics_.MarkContained(FileNamePart(file));
}

void TUnitMetricsCache::StoreUnitMetrics(const TProjectRow& row) {
    if (projectFile_.empty() || row.Missing()) return;
    const std::string& file = row.Module.ModuleFile;
    TRecord record;
    record.set("UnitName", FileNamePart(file));
    record.set("FileName", row.Caption);
    record.set("Scanned", TProjectStatistics::ScannedValue(PackedFileDate(file)));
    record.set("FSize", FileSize(file));
    record.set("BranchMin", std::int64_t{row.Module.FirstBranch});
    record.set("BranchMax", std::int64_t{row.Module.LastBranch});
    for (std::size_t index = 0; index < row.Metrics.size(); ++index)
        if (const auto figure = Figure(row.Metrics[index]))
            record.set(kFigureColumns[index], *figure);
    record.setBool("Contained", true);
    try {
        statistics_.Put(record);
    } catch (const TDataError&) {
        // A figure beyond the stored range (a file over 2 GB): the unit keeps
        // no cache row and is measured again next time.
    }
}
