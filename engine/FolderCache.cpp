/*
 * Keeps the entry names of each folder, read once with opendir/readdir and grouped by lower-case
 * name. EntryIgnoringCase then answers case-insensitive lookups from memory until Clear is called.
 */
#include "FolderCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "Utilities.h"

// try_emplace caches the folder before it is opened, so a folder that fails to open stays unlisted
// and is not retried. Each group keeps the index of its first name and sets Several when a later
// name folds to the same lower case.
const TFolderCache::TListing& TFolderCache::ListingOf(const std::string& folder) {
    const auto [entry, isNew] = Folders.try_emplace(folder);
    TListing& listing = entry->second;
    if (!isNew) return listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!directory) return listing;
    listing.Listed = true;
    while (const dirent* item = ::readdir(directory.get())) {
        const std::string& name = listing.Names.emplace_back(item->d_name);
        const auto [group, isFirst] =
            listing.ByLowerCase.try_emplace(LowerCase(name), TCaseGroup{listing.Names.size() - 1});
        if (!isFirst) group->second.Several = true;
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
    // An entry named exactly `name` is in its lower-case group.
    const auto found = listing.ByLowerCase.find(LowerCase(name));
    if (found == listing.ByLowerCase.end()) return {};
    const TCaseGroup& group = found->second;
    const std::string& first = listing.Names[group.First];
    // An exact name beats the first of its group. With "Unit1.pas" and "unit1.pas" listed, asking
    // for "unit1.pas" returns "unit1.pas", and asking for "UNIT1.PAS" returns "Unit1.pas".
    if (first == name) return name;
    if (group.Several) {
        for (std::size_t at = group.First + 1; at < listing.Names.size(); ++at)
            if (listing.Names[at] == name) return name;
    }
    return first;
}
