#include "FolderCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "Utilities.h"

const TFolderCache::TListing& TFolderCache::ListingOf(const std::string& folder) {
    const auto [entry, isNew] = Folders.try_emplace(folder);
    TListing& listing = entry->second;
    if (!isNew) return listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!directory) return listing;
    listing.Listed = true;
    while (const dirent* item = ::readdir(directory.get())) {
        const std::string name = item->d_name;
        listing.Exact.insert(name);
        listing.ByLowerCase.try_emplace(LowerCase(name), name);
    }
    return listing;
}

std::string TFolderCache::EntryIgnoringCase(const std::string& folder, const std::string& name) {
    // "src/" and "src" are one folder, listed once.
    const TListing& listing = ListingOf(
        folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder);
    if (!listing.Listed) {
        struct stat info {};
        const std::string path = folder.empty() ? name : folder + "/" + name;
        return ::stat(path.c_str(), &info) == 0 ? name : std::string();
    }
    if (listing.Exact.contains(name)) return name;
    const auto found = listing.ByLowerCase.find(LowerCase(name));
    return found == listing.ByLowerCase.end() ? std::string() : found->second;
}
