#include "engine/ResultsPlace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"

namespace fs = std::filesystem;

namespace {

const char* const kSourcesRecord = ".sources";
const char* const kFolderRecord = ".folder";
const char* const kProjectRecord = ".project";
// Far more folders of one name than anybody keeps; past it the last name is shared.
constexpr int kMostSubFolders = 100;

// One spelling per file: absolute, normalised, symbolic links resolved.
std::string SamePath(std::string file) {
    ReplaceAll(file, "\\", "/");
    std::error_code error;
    const fs::path given = fs::absolute(file, error);
    const fs::path resolved = fs::weakly_canonical(given, error);
    return (error ? given.lexically_normal() : resolved).string();
}

std::string ReadRecord(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {};
    try {
        return ReadWholeFile(file.string());
    } catch (const std::runtime_error&) {
        return {};
    }
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

using TSourcesRecord = std::vector<std::pair<std::string, std::string>>;

TSourcesRecord ReadSources(const fs::path& folder) {
    TSourcesRecord records;
    std::istringstream lines(ReadRecord(folder / kSourcesRecord));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            records.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return records;
}

void WriteSources(const fs::path& folder, const TSourcesRecord& records) {
    std::string text;
    for (const auto& [name, source] : records)
        text += name + "\t" + source + "\n";
    SafeWriteFile((folder / kSourcesRecord).string(), text);
}

// Records `source` as the owner of `name` in `folder` (replacing any other).
void Claim(const fs::path& folder, const std::string& name, const std::string& source) {
    TSourcesRecord records = ReadSources(folder);
    std::erase_if(records, [&](const auto& record) { return record.first == name; });
    records.emplace_back(name, source);
    WriteSources(folder, records);
}

std::string OwnerOf(const fs::path& folder, const std::string& name) {
    for (const auto& [recorded, source] : ReadSources(folder))
        if (recorded == name) return source;
    return {};
}

struct TSubFolder {
    fs::path Folder;
    bool Exists = false;
};

// The sub-folder named after `base` whose record file `record` names
// `owner`, or else the first free name for it. Sub-folders are made in the
// order of their names, so the search ends at the first name not taken.
TSubFolder SubFolderFor(const fs::path& results, std::string base, const char* record,
                        const std::string& owner) {
    if (base.empty() || base.starts_with('.')) base = "root" + base;
    fs::path candidate;
    for (int number = 1; number <= kMostSubFolders; ++number) {
        candidate = results / (number == 1 ? base : base + "-" + std::to_string(number));
        if (!Exists(candidate)) return {candidate, false};
        if (Trim(ReadRecord(candidate / record)) == owner) return {candidate, true};
    }
    return {candidate, true};
}

// The sub-folder that stands for the source folder `sourceFolder`.
TSubFolder FolderPlaceFor(const fs::path& results, const std::string& sourceFolder) {
    return SubFolderFor(results, fs::path(sourceFolder).filename().string(), kFolderRecord,
                        sourceFolder);
}

// The sub-folder that stands for the project file `project` alone.
TSubFolder ProjectPlaceFor(const fs::path& results, const std::string& project) {
    return SubFolderFor(results, fs::path(project).stem().string(), kProjectRecord, project);
}

// Whether `folder` holds a project file other than `name` whose recorded
// source (empty for a file without a record) answers `matches`.
template <typename Matches>
bool HoldsOtherProject(const fs::path& folder, const std::string& name, Matches matches) {
    const TSourcesRecord records = ReadSources(folder);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string other = entry.path().filename().string();
        if (other == name || !IsProjectFile(other) || !entry.is_regular_file(error)) continue;
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const auto& owned) { return owned.first == other; });
        if (matches(record == records.end() ? std::string() : record->second)) return true;
    }
    return false;
}

// Another project file than `name` in `folder` whose recorded source lies in
// `sourceFolder` (and still exists): a second project of one source folder.
bool HoldsOtherProjectOfFolder(const fs::path& folder, const std::string& name,
                               const std::string& sourceFolder) {
    return HoldsOtherProject(folder, name, [&](const std::string& source) {
        return !source.empty() && fs::path(source).parent_path() == sourceFolder && Exists(source);
    });
}

// The project whose units are placed now (see SetResultsProject).
std::string CurrentProject;

// The place of the current project when it has one of its own and `sourceFolder`
// is its source's folder: its units go beside it.
std::optional<fs::path> ProjectPlaceOfUnits(const fs::path& results,
                                            const std::string& sourceFolder) {
    if (CurrentProject.empty()) return std::nullopt;
    const fs::path folder = fs::path(SamePath(CurrentProject)).parent_path();
    fs::path base = SamePath(results.string());
    if (!base.has_filename()) base = base.parent_path();
    if (folder.parent_path() != base) return std::nullopt;
    const std::string project = Trim(ReadRecord(folder / kProjectRecord));
    if (project.empty() || fs::path(project).parent_path() != sourceFolder) return std::nullopt;
    return folder;
}

// A project file in the results folder itself from another folder than
// `sourceFolder`, or one an earlier version left there without a record.
// The results folder itself holds the projects of one folder at most: a
// project's branch-name file, runtime unit, program and result files lie
// beside its copy, so two projects from two folders there would read each
// other's run data.
bool HoldsProjectOfOtherFolder(const fs::path& results, const std::string& name,
                               const std::string& sourceFolder) {
    return HoldsOtherProject(results, name, [&](const std::string& source) {
        return source.empty() || fs::path(source).parent_path() != sourceFolder;
    });
}

enum class TPlaceUse { Look, Claim };

// A project of a source folder whose place already holds another project of
// that folder gets a place of its own: a project's branch-name file, runtime
// unit, program and result files lie beside its copy, and two projects there
// would share them.
std::string OwnProjectPlace(const fs::path& results, const std::string& project, TPlaceUse use) {
    const TSubFolder place = ProjectPlaceFor(results, project);
    if (!place.Exists && use == TPlaceUse::Claim) {
        fs::create_directories(place.Folder);
        SafeWriteFile((place.Folder / kProjectRecord).string(), project + "\n");
    }
    return (place.Folder / fs::path(project).filename()).string();
}

std::string PlaceOf(const std::string& source, TPlaceUse use) {
    const fs::path results = fs::path(ResultsDir).lexically_normal();
    const std::string own = SamePath(source);
    const std::string name = fs::path(own).filename().string();
    const std::string sourceFolder = fs::path(own).parent_path().string();
    const bool project = IsProjectFile(name);
    if (project && ProjectPlaceFor(results, own).Exists) return OwnProjectPlace(results, own, use);
    if (!project)
        if (const auto place = ProjectPlaceOfUnits(results, sourceFolder))
            return (*place / name).string();
    TSubFolder sub = FolderPlaceFor(results, sourceFolder);
    if (!sub.Exists) {
        const std::string owner = OwnerOf(results, name);
        // A source that is gone (deleted, or its folder moved) holds no place.
        const bool taken =
            (!owner.empty() && owner != own && Exists(results / name) && Exists(owner)) ||
            (project && HoldsProjectOfOtherFolder(results, name, sourceFolder));
        if (!taken) {
            if (project && HoldsOtherProjectOfFolder(results, name, sourceFolder))
                return OwnProjectPlace(results, own, use);
            if (use == TPlaceUse::Claim) Claim(results, name, own);
            return (results / name).string();
        }
        // The sub-folder comes with the claim, before the output and what the
        // parse writes beside it (its symbol file, its include outputs); a
        // parse that fails claims nothing and leaves no folder.
        if (use == TPlaceUse::Claim) {
            fs::create_directories(sub.Folder);
            SafeWriteFile((sub.Folder / kFolderRecord).string(), sourceFolder + "\n");
        }
    }
    if (project && sub.Exists && HoldsOtherProjectOfFolder(sub.Folder, name, sourceFolder))
        return OwnProjectPlace(results, own, use);
    if (use == TPlaceUse::Claim) Claim(sub.Folder, name, own);
    return (sub.Folder / name).string();
}

}  // namespace

std::string ResultsFileOf(const std::string& source, bool claim) {
    return PlaceOf(source, claim ? TPlaceUse::Claim : TPlaceUse::Look);
}

namespace {
// The process holds the folder once, however deep its guards nest: a box
// shown while the folder is held runs the event loop, which may start
// another parse, and a second lock of the process's own would wait for ever.
int HeldDepth = 0;
int HeldDescriptor = -1;
}  // namespace

TResultsFolderGuard::TResultsFolderGuard() {
    if (HeldDepth++ > 0) return;
    HeldDescriptor = ::open(ResultsDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (HeldDescriptor < 0) return;
    while (::flock(HeldDescriptor, LOCK_EX) != 0 && errno == EINTR) {
    }
}

TResultsFolderGuard::~TResultsFolderGuard() {
    if (--HeldDepth > 0 || HeldDescriptor < 0) return;
    // Closing the descriptor lets the folder go.
    ::close(HeldDescriptor);
    HeldDescriptor = -1;
}

std::string ProjectToOpen(const std::string& projectFile) {
    const fs::path results = fs::path(ResultsDir).lexically_normal();
    const fs::path copy = SamePath(projectFile);
    std::error_code error;
    if (!fs::equivalent(copy.parent_path(), results, error)) return projectFile;
    const std::string name = copy.filename().string();
    const std::string source = OwnerOf(results, name);
    if (source.empty() || !Exists(source) ||
        !HoldsProjectOfOtherFolder(results, name, fs::path(source).parent_path().string()))
        return projectFile;
    return source;
}

void SetResultsProject(const std::string& projectFile) {
    CurrentProject = projectFile;
}

std::string ResultsFolderOf(const std::string& source) {
    return fs::path(ResultsFileOf(source, false)).parent_path().string() + "/";
}
