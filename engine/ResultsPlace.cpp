#include "engine/ResultsPlace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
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

TSourcesRecords ReadSources(const fs::path& folder) {
    return DecodeSourcesRecord(ReadRecord(folder / kSourcesRecord));
}

void WriteSources(const fs::path& folder, const TSourcesRecords& records) {
    SafeWriteFile((folder / kSourcesRecord).string(), EncodeSourcesRecord(records));
}

// Records `source` as the owner of `name` in `folder` (replacing any other).
void Claim(const fs::path& folder, const std::string& name, const std::string& source) {
    TSourcesRecords records = ReadSources(folder);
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
    const TSourcesRecords records = ReadSources(folder);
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

// A sub-folder of the results folder that a claim makes, with the record
// file that says whom it stands for.
struct TNewFolder {
    fs::path Folder;
    const char* Record = nullptr;
    std::string Owner;  // the source folder or project file it stands for
};

// Where the output of a source goes, and what claiming it takes.
struct TPlace {
    fs::path Results;
    std::string Output;
    std::string Name;          // the output's name
    std::string Source;        // the source, spelt as SamePath spells it
    std::string SourceFolder;  // the folder it stands for
    fs::path ClaimIn;          // the folder whose ".sources" records the claim; none: no record
    std::optional<TNewFolder> NewFolder;  // a sub-folder that does not exist yet
};

// A project of a source folder whose place already holds another project of
// that folder gets a place of its own: a project's branch-name file, runtime
// unit, program and result files lie beside its copy, and two projects there
// would share them.
TPlace& OwnProjectPlace(TPlace& place) {
    const TSubFolder own = ProjectPlaceFor(place.Results, place.Source);
    if (!own.Exists) place.NewFolder = TNewFolder{own.Folder, kProjectRecord, place.Source};
    place.Output = (own.Folder / place.Name).string();
    return place;
}

TPlace PlaceOf(const std::string& source) {
    TPlace place;
    place.Results = fs::path(ResultsDir).lexically_normal();
    place.Source = SamePath(source);
    place.Name = fs::path(place.Source).filename().string();
    place.SourceFolder = fs::path(place.Source).parent_path().string();
    const bool project = IsProjectFile(place.Name);
    if (project && ProjectPlaceFor(place.Results, place.Source).Exists)
        return OwnProjectPlace(place);
    if (!project)
        if (const auto folder = ProjectPlaceOfUnits(place.Results, place.SourceFolder)) {
            place.Output = (*folder / place.Name).string();
            return place;
        }
    const TSubFolder sub = FolderPlaceFor(place.Results, place.SourceFolder);
    if (!sub.Exists) {
        const std::string owner = OwnerOf(place.Results, place.Name);
        // A source that is gone (deleted, or its folder moved) holds no place.
        const bool taken =
            (!owner.empty() && owner != place.Source && Exists(place.Results / place.Name) &&
             Exists(owner)) ||
            (project && HoldsProjectOfOtherFolder(place.Results, place.Name, place.SourceFolder));
        if (!taken) {
            if (project && HoldsOtherProjectOfFolder(place.Results, place.Name, place.SourceFolder))
                return OwnProjectPlace(place);
            place.ClaimIn = place.Results;
            place.Output = (place.Results / place.Name).string();
            return place;
        }
        place.NewFolder = TNewFolder{sub.Folder, kFolderRecord, place.SourceFolder};
    } else if (project && HoldsOtherProjectOfFolder(sub.Folder, place.Name, place.SourceFolder)) {
        return OwnProjectPlace(place);
    }
    place.ClaimIn = sub.Folder;
    place.Output = (sub.Folder / place.Name).string();
    return place;
}

// The sub-folder comes with the claim, before the output and what the parse
// writes beside it (its symbol file, its include outputs); a parse that fails
// claims nothing and leaves no folder.
fs::path MakeSubFolder(const TNewFolder& folder) {
    CreatePrivateFolders(folder.Folder.string());
    SafeWriteFile((folder.Folder / folder.Record).string(), folder.Owner + "\n");
    return folder.Folder;
}

}  // namespace

std::string ResultsFileOf(const std::string& source, bool claim) {
    const TPlace place = PlaceOf(source);
    if (claim && place.NewFolder) MakeSubFolder(*place.NewFolder);
    if (claim && !place.ClaimIn.empty()) Claim(place.ClaimIn, place.Name, place.Source);
    return place.Output;
}

TResultsClaim::TResultsClaim(const std::string& source) : Source(source) {
    const TPlace place = PlaceOf(source);
    if (place.NewFolder) MadeFolder = MakeSubFolder(*place.NewFolder);
}

void TResultsClaim::Record() {
    const TPlace place = PlaceOf(Source);
    if (place.ClaimIn.empty()) return;
    ClaimFolder = place.ClaimIn;
    const fs::path record = ClaimFolder / kSourcesRecord;
    RecordedBefore.emplace();
    if (Exists(record)) *RecordedBefore = ReadRecord(record);
    Claim(ClaimFolder, place.Name, place.Source);
}

TResultsClaim::~TResultsClaim() {
    if (Kept) return;
    std::error_code ignored;
    try {
        if (RecordedBefore && *RecordedBefore)
            SafeWriteFile((ClaimFolder / kSourcesRecord).string(), **RecordedBefore);
        else if (RecordedBefore)
            fs::remove(ClaimFolder / kSourcesRecord, ignored);
    } catch (const std::runtime_error&) {
        // The record stays; a claim whose file never comes holds no place.
    }
    // The sub-folder goes while it holds nothing but its record.
    if (MadeFolder.empty()) return;
    const auto isRecord = [](const fs::path& file) {
        return file.filename() == kFolderRecord || file.filename() == kProjectRecord;
    };
    for (const auto& entry : fs::directory_iterator(MadeFolder, ignored))
        if (!isRecord(entry.path())) return;
    for (const char* record : {kFolderRecord, kProjectRecord})
        fs::remove(MadeFolder / record, ignored);
    fs::remove(MadeFolder, ignored);
}

namespace {

// The first line of a ".sources" text whose names are escaped.
constexpr std::string_view kEscapedMark = "#wickam sources, escaped";

std::string Escaped(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                text += c;
        }
    }
    return text;
}

// A backslash before anything but "\\", "t", "n" and "r" (or at the end) stands for itself.
std::string Unescaped(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\\' && at + 1 < text.size()) {
            const char next = text[at + 1];
            const char meant = next == '\\'  ? '\\'
                               : next == 't' ? '\t'
                               : next == 'n' ? '\n'
                               : next == 'r' ? '\r'
                                             : 0;
            if (meant) {
                name += meant;
                ++at;
                continue;
            }
        }
        name += c;
    }
    return name;
}

}  // namespace

TSourcesRecords DecodeSourcesRecord(std::string_view text) {
    const bool escaped = text.starts_with(kEscapedMark) &&
                         (text.size() == kEscapedMark.size() || text[kEscapedMark.size()] == '\n');
    if (escaped) text.remove_prefix(std::min(text.size(), kEscapedMark.size() + 1));
    TSourcesRecords records;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(text.size(), end + 1));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        if (escaped)
            records.emplace_back(Unescaped(line.substr(0, tab)), Unescaped(line.substr(tab + 1)));
        else
            records.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return records;
}

std::string EncodeSourcesRecord(const TSourcesRecords& records) {
    std::string text(kEscapedMark);
    text += '\n';
    for (const auto& [name, source] : records)
        text += Escaped(name) + "\t" + Escaped(source) + "\n";
    return text;
}

namespace {

// The process holds the folder once, however deep its guards nest: a box
// shown while the folder is held runs the event loop, which may start
// another parse, and a second lock of the process's own would wait for ever.
int HeldDepth = 0;
int HeldDescriptor = -1;

// The process that holds the lock on the file `descriptor` is open on, as
// the kernel's table of locks names it; 0 when it names none.
long LockHolderOf(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return 0;
    std::ifstream locks("/proc/locks");
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->".
        std::istringstream fields(line);
        std::string number, kind, mode, access, process, where;
        fields >> number >> kind >> mode >> access >> process >> where;
        if (kind == "->" || where != file) continue;
        try {
            return std::stol(process);
        } catch (const std::logic_error&) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

TResultsFolderGuard::TResultsFolderGuard() {
    if (HeldDepth++ > 0) return;
    HeldDescriptor = ::open(ResultsDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (HeldDescriptor < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + ResultsFolderWait;
    while (::flock(HeldDescriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const long holder = errno == EWOULDBLOCK ? LockHolderOf(HeldDescriptor) : 0;
        ::close(HeldDescriptor);
        HeldDescriptor = -1;
        --HeldDepth;
        throw std::runtime_error(
            "The results folder " + ResultsDir + " is in use by " +
            (holder > 0 ? "process " + std::to_string(holder) : std::string("another process")) +
            "; nothing was written there. Try again once it is free.");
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

std::string ResultsFolderOf(const std::string& source) {
    return fs::path(ResultsFileOf(source, false)).parent_path().string() + "/";
}

void SetResultsProject(const std::string& projectFile) {
    CurrentProject = projectFile;
}
