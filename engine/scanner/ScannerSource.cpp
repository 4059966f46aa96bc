// Loading source files, and the finding of include and unit files that
// PascalScanner.h declares (with ResultsDir and LibPath).
#include "engine/scanner/ScannerSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/scanner/FolderCache.h"
#include "engine/scanner/PascalScanner.h"

namespace fs = std::filesystem;

std::string ResultsDir;
std::string LibPath;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string ForwardSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// `part` appended to the path `path` with one "/" between them.
void AppendPart(std::string& path, const std::string& part) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
}

// The path has an empty, "." or ".." part (after its root), which lexical
// normalisation would remove.
bool HasRedundantParts(std::string_view path) {
    std::size_t from = path.starts_with('/') ? 1 : 0;
    while (from <= path.size()) {
        std::size_t end = path.find('/', from);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(from, end - from);
        if (part.empty() || part == "." || part == "..") return true;
        from = end + 1;
    }
    return false;
}

// `relative` below `folder`, each part matched ignoring letter case. Empty
// when some part does not exist or the result is no regular file. Built as
// plain text: a path object splits itself into parts at every step, which
// was a noticeable share of a parse that looks up its used units.
std::string ResolveIgnoringCase(const std::string& folder, const std::string& relative,
                                TFolderCache& folders) {
    std::string current = folder;
    std::size_t from = 0;
    while (from <= relative.size()) {
        std::size_t end = relative.find('/', from);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(from, end - from);
        from = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            AppendPart(current, part);
            continue;
        }
        const std::string entry = folders.EntryIgnoringCase(current, part);
        if (entry.empty()) return {};
        AppendPart(current, entry);
    }
    struct stat info {};
    if (::stat(current.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return HasRedundantParts(current) ? fs::path(current).lexically_normal().string() : current;
}

}  // namespace

std::shared_ptr<const TSourceText> LoadSourceText(const std::string& fileName) {
    auto source = std::make_shared<TSourceText>();
    source->Name = fileName;
    source->Text = ReadWholeFile(fileName, &source->Version);
    source->HasBom = source->Text.starts_with(kBom);
    source->Start = source->HasBom ? kBom.size() : 0;
    source->LineBreakStyle =
        DetectLineBreakStyle(std::string_view(source->Text).substr(source->Start));
    return source;
}

// Worked out on the text, as a path object's parent would be: asked for every
// include followed, and a path object splits the whole name into parts first.
std::string FolderOf(const std::string& fileName) {
    const std::string name = ForwardSlashes(fileName);
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    std::size_t end = slash;
    while (end > 0 && name[end - 1] == '/')
        --end;
    if (end > 0) return name.substr(0, end);
    // Only separators before the last part: the root, or the name itself
    // when it is nothing but separators.
    return slash + 1 == name.size() ? name : std::string("/");
}

std::vector<std::string> SearchPathFolders(const std::string& searchPath) {
    std::vector<std::string> folders;
    for (const std::string_view entry : SplitParts(searchPath, ';')) {
        std::string folder = ForwardSlashes(Trim(entry));
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    return folders;
}

std::string FindFileInFolders(const std::string& name, const std::vector<std::string>& folders,
                              TFolderCache& cache) {
    const std::string wanted = ForwardSlashes(name);
    if (wanted.empty()) return {};
    if (wanted.front() == '/') return ResolveIgnoringCase("/", wanted.substr(1), cache);
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string found = ResolveIgnoringCase(ForwardSlashes(folder), wanted, cache);
        if (!found.empty()) return found;
    }
    return {};
}

std::string FindSourceFile(const std::string& name, const std::string& searchPath,
                           const std::string& currentFolder, TFolderCache* cache) {
    // A relative name is looked up in the search path and the current file's
    // folder only: the program's working folder says nothing about a source.
    std::vector<std::string> folders = SearchPathFolders(searchPath);
    folders.push_back(currentFolder.empty() ? "." : currentFolder);
    TFolderCache ownCache;
    return FindFileInFolders(name, folders, cache ? *cache : ownCache);
}

bool IsInResultsDir(const std::string& fileName) {
    if (ResultsDir.empty() || fileName.empty()) return false;
    const auto normalFolder = [](const std::string& path) {
        // A bare file name lies in the current folder.
        const fs::path given = path.empty() ? fs::path(".") : fs::path(ForwardSlashes(path));
        std::error_code error;
        std::string folder = fs::absolute(given, error).lexically_normal().string();
        if (!folder.ends_with('/')) folder += '/';
        return LowerCase(folder);
    };
    // Asked for every file a parse opens; the results folder's own form is
    // worked out again only when the folder changes. So is the answer for
    // the last folder asked about, when that is absolute (a relative one
    // depends on the working folder): a parse opens most files in a few.
    static std::string resultsDirSeen, resultsDirNormal, folderSeen;
    static bool answerSeen = false;
    if (ResultsDir != resultsDirSeen) {
        resultsDirNormal = normalFolder(ResultsDir);
        resultsDirSeen = ResultsDir;
        folderSeen.clear();
    }
    const std::string folder = FolderOf(fileName);
    const bool absolute = folder.starts_with('/');
    if (absolute && folder == folderSeen) return answerSeen;
    // Its sub-folders hold the outputs of sources whose names were taken.
    const bool answer = normalFolder(folder).starts_with(resultsDirNormal);
    if (absolute) {
        folderSeen = folder;
        answerSeen = answer;
    }
    return answer;
}

void InitScannerGlobals(const std::string& dataFolder) {
    const fs::path folder = (fs::path(ForwardSlashes(dataFolder)) / "results").lexically_normal();
    CreatePrivateFolders(folder.string());
    ResultsDir = folder.string() + "/";
}
