#pragma once
// The entries of the folders that file lookups have listed, kept until Clear():
// a unit, include or form file is matched ignoring letter case, and a parse
// asks for many names in the same few folders, so each folder is listed once
// instead of once per name.
//
// Contract: a listing is taken when a folder is first asked about and never
// refreshed, so the owner clears the cache before the folders may have
// changed (the scanner does at the start of each parse). A folder that cannot
// be listed is answered by looking for the exact name alone.

#include <string>
#include <unordered_map>
#include <vector>

class TFolderCache {
  public:
    // The name of the entry of `folder` ("" for the working folder) named
    // `name`: exactly, else the first entry in listing order whose name
    // equals it ignoring ASCII letter case. Empty when there is none.
    std::string EntryIgnoringCase(const std::string& folder, const std::string& name);
    void Clear() { Folders.clear(); }

  private:
    // The entries that share one lower-case name.
    struct TCaseGroup {
        std::size_t First = 0;  // position in Names of the first of them
        bool Several = false;   // more than one (a case-sensitive file system)
    };
    // One table of the lower-case names, as every name is looked up by it
    // anyway: a listing costs one entry per name instead of two.
    struct TListing {
        bool Listed = false;             // false: the folder could not be read
        std::vector<std::string> Names;  // every entry's name, in listing order
        std::unordered_map<std::string, TCaseGroup> ByLowerCase;
    };
    const TListing& ListingOf(const std::string& folder);

    std::unordered_map<std::string, TListing> Folders;
};
