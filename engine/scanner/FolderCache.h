#pragma once
// The entries of the folders that file lookups have listed: a unit, include or
// form file is matched ignoring letter case, and a parse asks for many names in
// the same few folders (a used unit is looked for along the whole library
// search path), so each folder is listed once instead of once per name.
//
// Contract: within a round (the owner starts one per parse with NewRound()) a
// listing is never refreshed. The first time a round asks about a folder, the
// folder is looked at again (one stat) and its listing is kept only when the
// folder is the same one, unchanged since, and had been unchanged for a while
// when it was listed: a change within the same tick of the file system's clock
// as the listing would not change the folder's time. A folder that cannot be
// listed is answered by looking for the exact name alone.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TFolderCache {
  public:
    // The name of the entry of `folder` ("" for the working folder) named
    // `name`: exactly, else the first entry in listing order whose name
    // equals it ignoring ASCII letter case. Empty when there is none.
    std::string EntryIgnoringCase(const std::string& folder, const std::string& name);
    // Folders may have changed since the last lookup: each is checked again
    // before its listing is used.
    void NewRound();

  private:
    // What tells a folder's listing still holds.
    struct TFolderStamp {
        std::uint64_t Device = 0, Inode = 0;
        std::int64_t ModifiedSeconds = 0, ModifiedNanoseconds = 0;
        bool operator==(const TFolderStamp&) const = default;
    };
    // The entries that share one lower-case name.
    struct TCaseGroup {
        std::size_t First = 0;  // position in Names of the first of them
        bool Several = false;   // more than one (a case-sensitive file system)
    };
    // One table of the lower-case names, as every name is looked up by it
    // anyway: a listing costs one entry per name instead of two.
    struct TListing {
        bool Listed = false;  // false: the folder could not be read
        // The listing may serve a later round while the stamp holds.
        bool Lasting = false;
        TFolderStamp Stamp;
        std::uint64_t CheckedInRound = 0;
        std::vector<std::string> Names;  // every entry's name, in listing order
        std::unordered_map<std::string, TCaseGroup> ByLowerCase;
    };
    const TListing& ListingOf(const std::string& folder);
    // The entries of `folder`, with its `stamp` taken before they are read.
    static TListing List(const std::string& folder, const std::optional<TFolderStamp>& stamp);
    // The folder's stamp now; none when it is no folder (or cannot be seen).
    static std::optional<TFolderStamp> StampOf(const std::string& folder);

    std::unordered_map<std::string, TListing> Folders;
    std::uint64_t Round = 1;
};
