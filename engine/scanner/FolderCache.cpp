#include "engine/scanner/FolderCache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>

#include "engine/Utilities.h"

namespace {

// A folder changed this recently may change again within the same tick of the
// file system's clock without its time moving: its listing is not kept.
constexpr std::chrono::seconds kSettledFor{2};

// A running server meets the folders of every file it is asked about: beyond
// this many, the listings are dropped rather than kept for good.
constexpr std::size_t kMostFoldersKept = 1024;

}  // namespace

std::optional<TFolderCache::TFolderStamp> TFolderCache::StampOf(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return TFolderStamp{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino),
                        std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec)};
}

TFolderCache::TListing TFolderCache::List(const std::string& folder,
                                          const std::optional<TFolderStamp>& stamp) {
    TListing listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!directory) return listing;
    listing.Listed = true;
    if (stamp) {
        listing.Stamp = *stamp;
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(stamp->ModifiedSeconds) +
                std::chrono::nanoseconds(stamp->ModifiedNanoseconds)));
        listing.Lasting = modified + kSettledFor <= std::chrono::system_clock::now();
    }
    while (const dirent* item = ::readdir(directory.get())) {
        const std::string& name = listing.Names.emplace_back(item->d_name);
        const auto [group, isFirst] =
            listing.ByLowerCase.try_emplace(LowerCase(name), TCaseGroup{listing.Names.size() - 1});
        if (!isFirst) group->second.Several = true;
    }
    return listing;
}

const TFolderCache::TListing& TFolderCache::ListingOf(const std::string& folder) {
    const auto [entry, isNew] = Folders.try_emplace(folder);
    TListing& listing = entry->second;
    if (!isNew && listing.CheckedInRound == Round) return listing;
    // Stamped before reading: a change while the entries are read moves the
    // folder's time past the stamp, and the next round lists it again.
    const std::optional<TFolderStamp> stamp = StampOf(folder);
    if (isNew || !listing.Lasting || stamp != listing.Stamp) listing = List(folder, stamp);
    listing.CheckedInRound = Round;
    return listing;
}

void TFolderCache::NewRound() {
    ++Round;
    // A listing that cannot serve another round only holds memory.
    std::erase_if(Folders, [](const auto& entry) { return !entry.second.Lasting; });
    if (Folders.size() > kMostFoldersKept) Folders.clear();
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
    if (first == name) return name;
    if (group.Several) {
        for (std::size_t at = group.First + 1; at < listing.Names.size(); ++at)
            if (listing.Names[at] == name) return name;
    }
    return first;
}
