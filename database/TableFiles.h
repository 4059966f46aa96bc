#pragma once
// The table files in the data folder and what happens to them at start-up.
//
// Names: the projects table is "<program>.cds", the others "bugs.cds",
// "pdfuncs.cds" and "lookup.cds"; copies go to the folder "backup" below the
// data folder under the same names.
//
// Contract of prepare(): an existing file is first checked (it opens, passes
// SQLite's quick check and holds its table with the expected columns, or no
// table at all, which is what a creation under way looks like). A
// readable file is copied into "backup" through a temporary name and a rename,
// so the backup is either the old copy or a whole new one. An unreadable file
// is renamed to a free name beside it, never deleted and never copied over a
// good backup; the caller then creates the table anew. A table of an earlier
// version whose text columns were narrower is backed up as it was and then
// given the present columns, every row kept. Failures that say
// nothing about the file's content (a lock held too long, no permission) are
// thrown as TDataError, so that a good file is never set aside by mistake.

#include <optional>
#include <string>
#include <vector>

#include "database/TableDefinitions.h"

class TTableFiles {
  public:
    TTableFiles(std::string dataDir, const std::string& programName);

    // The full path of the table's file.
    std::string path(const TTableDef& table) const;
    std::string backupFolder() const;

    // Readies the table's file for opening (see the class comment); answers
    // the notices for the user (a file set aside, a backup that failed).
    std::vector<std::string> prepare(const TTableDef& table, bool takeBackup) const;

    // Why the existing file cannot serve as the table, or nullopt when it can.
    static std::optional<std::string> CheckReadable(const std::string& path,
                                                    const TTableDef& table);

  private:
    void backup(const std::string& path) const;
    // backup(), its failure as a notice.
    std::vector<std::string> takeBackupOf(const std::string& file) const;
    // Renames the file to the first free "<name>.unreadable[.n]"; answers the name.
    static std::string setAside(const std::string& path);

    std::string dataDir_;
    std::string projectsFileName_;
};
