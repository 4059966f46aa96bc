#pragma once
// The one factory of temporary file names: it creates every temporary file it
// hands out and deletes them again, at the latest when it is destroyed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Owns the list of the temporary files it handed out, oldest first. Every
// operation notes itself in the last-actions trace first. A name is made as
// "wkh", a random number and the extension in the private folder "tmp" of the
// folder given to UsePrivateFolderIn (the user's runtime folder), else in the
// temporary folder (TMPDIR); in CGI mode in the program's folder + "www/tmp/".
// The file is created empty and exclusively (never through a link), so no two
// callers (nor two processes) ever get the same name and nobody can lay out a
// name in advance. Deleting never reports an error.
class TTempFactory {
  public:
    TTempFactory() = default;
    TTempFactory(const TTempFactory&) = delete;
    TTempFactory& operator=(const TTempFactory&) = delete;
    // Deletes every file still listed.
    ~TTempFactory();

    // Creates a new empty temporary file (mode 0600) with `extension` (given
    // with its dot, ".txt"), lists it and returns its full name. Throws
    // std::runtime_error when the folder cannot take the file.
    std::string TempFile(const std::string& extension);
    // Deletes the file; when that succeeds and the name is listed, the entry goes.
    void DeleteThisFile(const std::string& name);
    // Deletes every listed file (failures ignored) and empties the list.
    void DeleteAll();
    // Deletes the listed files older than 0.04 days from the front of the list
    // and stops at the first younger one. A listed file that no longer exists
    // is dropped and the clean-up goes on.
    void CleanUp();

    // From now on files go into "<parent>/tmp", created with mode 0700 when
    // missing; `parent` must be private to this user. A "tmp" found there
    // that is not a folder of ours closed to others (a link, another user's,
    // open to others) is never used: the files then go to TMPDIR.
    void UsePrivateFolderIn(const std::string& parent) { PrivateParent = parent; }

    // The listed files, oldest first.
    std::vector<std::string> Files() const;

  private:
    void DeleteListedFiles();
    std::string Folder() const;
    bool NoneListed() const { return Oldest == Listed.size(); }
    std::string OldestListed() const { return FullName(Listed.c_str() + Oldest); }
    void DropOldest();
    // The entry of the file `name` in the list: the number of its folder in
    // `Folders`, a slash and its name in the folder; nothing when the folder
    // is none of them.
    std::optional<std::string> EntryOf(const std::string& name) const;
    std::string FullName(std::string_view entry) const;

    // The listed files, oldest first from `Oldest` on, each entry ended by a
    // zero byte, in one piece of memory: a page of thousands of pictures
    // lists thousands of names, which, taken one by one among the short-lived
    // memory of the page, would keep its heap pages from going back to the
    // system long after the page was written. An entry names its folder by
    // number, so that the list takes half the room of the full names.
    std::string Listed;
    std::size_t Oldest = 0;
    // The folders files were made in, each ending in a slash.
    std::vector<std::string> Folders;
    std::string PrivateParent;
};

// The factory of the whole program.
extern TTempFactory TempFactory;
