// Loading source files, and the finding of include and unit files that
// PascalScanner.h declares (with ResultsDir and LibPath).
#include "ScannerSource.h"

#include <algorithm>
#include <filesystem>
#include <ranges>

#include "PascalScanner.h"
#include "SafeFile.h"
#include "Utilities.h"

namespace fs = std::filesystem;

std::string ResultsDir;
std::string LibPath;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string ForwardSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The entry of `folder` named `name`: exactly, else the first entry whose name
// equals it ignoring ASCII letter case. Empty when there is none.
fs::path EntryIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code error;
    const fs::path exact = folder / name;
    if (fs::exists(exact, error)) return exact;
    const std::string wanted = LowerCase(name);
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (LowerCase(entry) == wanted) return folder / entry;
    }
    return {};
}

// `relative` below `folder`, each part matched ignoring letter case. Empty
// when some part does not exist or the result is no regular file.
std::string ResolveIgnoringCase(const fs::path& folder, const std::string& relative) {
    fs::path current = folder;
    std::size_t from = 0;
    while (from <= relative.size()) {
        std::size_t end = relative.find('/', from);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(from, end - from);
        from = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current /= part;
            continue;
        }
        current = EntryIgnoringCase(current, part);
        if (current.empty()) return {};
    }
    std::error_code error;
    return fs::is_regular_file(current, error) ? current.lexically_normal().string()
                                               : std::string();
}

}  // namespace

std::shared_ptr<const TSourceText> LoadSourceText(const std::string& fileName) {
    auto source = std::make_shared<TSourceText>();
    source->Name = fileName;
    source->Text = ReadWholeFile(fileName);
    source->HasBom = source->Text.starts_with(kBom);
    source->Start = source->HasBom ? kBom.size() : 0;
    source->LineBreakStyle =
        DetectLineBreakStyle(std::string_view(source->Text).substr(source->Start));
    return source;
}

std::string FolderOf(const std::string& fileName) {
    return fs::path(ForwardSlashes(fileName)).parent_path().string();
}

std::string FindSourceFile(const std::string& name, const std::string& searchPath,
                           const std::string& currentFolder) {
    const std::string wanted = ForwardSlashes(name);
    if (wanted.empty()) return {};
    // A relative name is looked up in the search path and the current file's
    // folder only: the program's working folder says nothing about a source.
    if (wanted.front() == '/') return ResolveIgnoringCase("/", wanted.substr(1));
    for (const auto entry : std::views::split(searchPath, ';')) {
        const std::string folder =
            ForwardSlashes(Trim(std::string_view(entry.begin(), entry.end())));
        if (folder.empty()) continue;
        std::string found = ResolveIgnoringCase(folder, wanted);
        if (!found.empty()) return found;
    }
    return ResolveIgnoringCase(ForwardSlashes(currentFolder), wanted);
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
    return normalFolder(FolderOf(fileName)) == normalFolder(ResultsDir);
}

void InitScannerGlobals(const std::string& dataFolder) {
    const fs::path folder = (fs::path(ForwardSlashes(dataFolder)) / "results").lexically_normal();
    fs::create_directories(folder);
    ResultsDir = folder.string() + "/";
}
