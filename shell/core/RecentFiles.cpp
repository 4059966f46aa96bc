/*
 * Keeps the Reopen list as two vectors, projects and other files, each newest first and capped by
 * MaxProjects and MaxFiles. Update() moves or adds one name, Load() rebuilds both groups from
 * stored captions, and Captions() builds the menu texts, labelling each entry from kLabels by its
 * position.
 */
#include "shell/core/RecentFiles.h"

#include <algorithm>
#include <filesystem>

#include "engine/Utilities.h"

namespace {

// Five project labels and nine file labels use the first fourteen characters.
constexpr char kLabels[] = "0123456789ABCDE";

// The form in which two spellings of one path compare equal.
std::string comparable(const std::string& fileName) {
    std::error_code error;
    // When absolute() fails, the name as given is normalised instead, so the comparison still
    // works for that name.
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    return LowerCase(
        (error ? std::filesystem::path(fileName) : absolute).lexically_normal().string());
}

void putFirst(std::vector<std::string>& group, const std::string& fileName, std::size_t limit) {
    const std::string key = comparable(fileName);
    const auto listed = std::find_if(group.begin(), group.end(), [&](const std::string& entry) {
        return comparable(entry) == key;
    });
    if (listed != group.end()) group.erase(listed);
    group.insert(group.begin(), fileName);
    // When the group goes over its limit, the oldest entry falls off the end.
    if (group.size() > limit) group.resize(limit);
}

}  // namespace

void TRecentFiles::Update(const std::string& fileName) {
    if (IsProjectFile(fileName))
        putFirst(Projects_, fileName, MaxProjects);
    else
        putFirst(Files_, fileName, MaxFiles);
}

void TRecentFiles::Load(const std::vector<std::string>& captions) {
    Clear();
    const bool separated = std::find(captions.begin(), captions.end(), "-") != captions.end();
    bool belowSeparator = false;
    for (const std::string& caption : captions) {
        if (caption == "-") {
            belowSeparator = true;
            continue;
        }
        const std::string name = FileNameOf(caption);
        if (name.empty()) continue;
        const bool project = separated ? !belowSeparator : IsProjectFile(name);
        std::vector<std::string>& group = project ? Projects_ : Files_;
        // Entries beyond a group's limit are dropped; Load() does not remove duplicates.
        if (group.size() < (project ? MaxProjects : MaxFiles)) group.push_back(name);
    }
}

void TRecentFiles::Clear() {
    Projects_.clear();
    Files_.clear();
}

std::vector<std::string> TRecentFiles::Captions() const {
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < Projects_.size(); ++i)
        captions.push_back(std::string(1, kLabels[i]) + " " + Projects_[i]);
    captions.push_back("-");
    for (std::size_t i = 0; i < Files_.size(); ++i)
        captions.push_back(std::string(1, kLabels[MaxProjects + i]) + " " + Files_[i]);
    return captions;
}

std::string TRecentFiles::FileNameOf(const std::string& caption) {
    // A caption of two characters or fewer holds no name and gives an empty string.
    return caption.size() > 2 ? caption.substr(2) : std::string();
}
