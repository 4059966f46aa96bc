#include "runs/SourceTabNames.h"

#include <algorithm>
#include <filesystem>

#include "engine/Utilities.h"

namespace fs = std::filesystem;

namespace {

// The last `parts` parts of `path` ("" when it has fewer).
std::string Tail(const fs::path& path, std::size_t parts) {
    std::vector<std::string> names;
    for (const fs::path& part : path)
        if (!part.empty() && part != "/") names.push_back(part.string());
    if (names.size() < parts) return {};
    std::string tail;
    for (std::size_t index = names.size() - parts; index < names.size(); ++index)
        tail += (tail.empty() ? "" : "/") + names[index];
    return tail;
}

}  // namespace

std::vector<std::string> DistinctTabNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(fs::path(path).filename().string());
    // Each file whose caption another file shares takes one folder more,
    // until the captions differ or the paths have no folders left.
    for (std::size_t parts = 2;; ++parts) {
        bool lengthened = false;
        std::vector<std::string> next = names;
        for (std::size_t index = 0; index < paths.size(); ++index) {
            const bool shared =
                std::count_if(names.begin(), names.end(), [&](const std::string& other) {
                    return LowerCase(other) == LowerCase(names[index]);
                }) > 1;
            if (!shared) continue;
            const std::string longer = Tail(fs::path(paths[index]), parts);
            if (longer.empty()) continue;
            next[index] = longer;
            lengthened = true;
        }
        if (!lengthened) return names;
        names = std::move(next);
    }
}
