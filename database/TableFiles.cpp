#include "database/TableFiles.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "database/DataError.h"
#include "database/SqliteConnection.h"
#include "engine/SafeFile.h"

namespace fs = std::filesystem;

namespace {

bool SaysFileIsBroken(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string FileNameOf(const TTableDef& table, const std::string& projectsFileName) {
    if (std::string(table.Schema) == "main") return projectsFileName;
    return std::string(table.Schema) + ".cds";
}

// Column names and declared types as the file holds them.
std::vector<std::pair<std::string, std::string>> StoredColumns(TSqliteConnection& db,
                                                               const TTableDef& table) {
    TSqliteStatement info(db.handle(), "SELECT name, type FROM pragma_table_info(?1)");
    info.bind(1, std::string(table.Table));
    std::vector<std::pair<std::string, std::string>> columns;
    while (info.step())
        columns.emplace_back(info.text(0), info.text(1));
    return columns;
}

std::vector<std::pair<std::string, std::string>> ExpectedColumns(const TTableDef& table) {
    TSqliteConnection memory(":memory:");
    TTableDef probe = table;
    probe.Schema = "main";
    for (const auto& statement : CreateStatements(probe))
        memory.exec(statement);
    return StoredColumns(memory, probe);
}

// The size a column type such as "VARCHAR(60)" declares, or -1.
int DeclaredTextSize(const std::string& type) {
    const std::string prefix = "VARCHAR(";
    if (!type.starts_with(prefix) || !type.ends_with(")")) return -1;
    try {
        return std::stoi(type.substr(prefix.size(), type.size() - prefix.size() - 1));
    } catch (const std::exception&) {
        return -1;
    }
}

// The table of an earlier version: the same columns in the same order, with
// at least one text column declared narrower than it is now. Its rows fit
// the wider columns as they are.
bool HoldsNarrowerColumns(TSqliteConnection& db, const TTableDef& table) {
    const auto stored = StoredColumns(db, table);
    const auto expected = ExpectedColumns(table);
    if (stored.size() != expected.size()) return false;
    bool narrower = false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i].first != expected[i].first) return false;
        if (stored[i].second == expected[i].second) continue;
        const int was = DeclaredTextSize(stored[i].second);
        const int is = DeclaredTextSize(expected[i].second);
        if (was < 0 || is < 0 || was > is) return false;
        narrower = true;
    }
    return narrower;
}

bool NeedsWidening(const std::string& path, const TTableDef& table) {
    try {
        TSqliteConnection db(path, false);
        return HoldsNarrowerColumns(db, table);
    } catch (const TDataError&) {
        return false;  // the readability check says what is wrong with the file
    }
}

// Gives the table its present columns, keeping every row: the rows move into
// a table made from the definitions, under the write lock (another instance
// may have widened it meanwhile).
void WidenColumns(const std::string& path, const TTableDef& table) {
    TSqliteConnection db(path, false);
    TWriteTransaction transaction(db);
    if (!HoldsNarrowerColumns(db, table)) return;
    const std::string name = table.Table;
    const std::string narrow = name + "_narrow";
    db.exec("ALTER TABLE " + name + " RENAME TO " + narrow);
    for (const TIndexDef& index : table.Indexes)
        db.exec(std::string("DROP INDEX IF EXISTS ") + index.Name);
    TTableDef present = table;
    present.Schema = "main";
    for (const std::string& statement : CreateStatements(present))
        db.exec(statement);
    db.exec("INSERT INTO " + name + " SELECT * FROM " + narrow);
    db.exec("DROP TABLE " + narrow);
    transaction.commit();
}

}  // namespace

TTableFiles::TTableFiles(std::string dataDir, const std::string& programName)
    : dataDir_(std::move(dataDir)), projectsFileName_(programName + ".cds") {}

std::string TTableFiles::path(const TTableDef& table) const {
    return (fs::path(dataDir_) / FileNameOf(table, projectsFileName_)).string();
}

std::string TTableFiles::backupFolder() const {
    return (fs::path(dataDir_) / "backup").string();
}

std::optional<std::string> TTableFiles::CheckReadable(const std::string& path,
                                                      const TTableDef& table) {
    try {
        TSqliteConnection db(path, false);
        TSqliteStatement check(db.handle(), "PRAGMA quick_check");
        if (check.step() && check.text(0) != "ok") return "damaged (" + check.text(0) + ")";
        const auto stored = StoredColumns(db, table);
        if (stored.empty()) {
            // An empty database is what another instance leaves for an instant
            // while it creates the table; the table is then created under the
            // write lock, so the file is usable.
            TSqliteStatement anything(db.handle(), "SELECT 1 FROM sqlite_schema LIMIT 1");
            if (!anything.step()) return std::nullopt;
            return std::string("it holds no table ") + table.Table;
        }
        if (stored != ExpectedColumns(table))
            return std::string("its table ") + table.Table + " has other columns";
        return std::nullopt;
    } catch (const TDataError& error) {
        if (SaysFileIsBroken(error.code())) return std::string(error.what());
        throw;
    }
}

std::vector<std::string> TTableFiles::prepare(const TTableDef& table, bool takeBackup) const {
    const std::string file = path(table);
    if (takeBackup) {
        // A folder that cannot be made shows as the backup's own failure below.
        try {
            CreatePrivateFolders(backupFolder());
        } catch (const std::runtime_error&) {
        }
    }
    if (!fs::exists(file)) return {};
    // A table of an earlier version is backed up as it was, then widened.
    const bool widen = NeedsWidening(file, table);
    std::vector<std::string> notices;
    if (takeBackup && widen) notices = takeBackupOf(file);
    if (widen) WidenColumns(file, table);
    if (const auto reason = CheckReadable(file, table)) {
        const std::string kept = setAside(file);
        return {"The table file " + file + " could not be read: " + *reason + ". It was kept as " +
                kept + " and the table was created anew."};
    }
    if (!takeBackup || widen) return notices;
    return takeBackupOf(file);
}

std::vector<std::string> TTableFiles::takeBackupOf(const std::string& file) const {
    try {
        backup(file);
    } catch (const std::exception& error) {
        return {"The table file " + file + " could not be backed up: " + error.what()};
    }
    return {};
}

void TTableFiles::backup(const std::string& path) const {
    const fs::path target = fs::path(backupFolder()) / fs::path(path).filename();
    const fs::path temporary = TemporaryNameFor(target.string());
    {
        TSqliteConnection source(path, false);
        TSqliteConnection copy(temporary.string());
        const std::unique_ptr<sqlite3_backup, int (*)(sqlite3_backup*)> job(
            sqlite3_backup_init(copy.handle(), "main", source.handle(), "main"),
            sqlite3_backup_finish);
        if (!job) throw TDataError(sqlite3_errmsg(copy.handle()));
        // The source's busy timeout covers a writer in another process.
        const int result = sqlite3_backup_step(job.get(), -1);
        if (result != SQLITE_DONE) {
            fs::remove(temporary);
            throw TDataError(sqlite3_errstr(result));
        }
    }
    fs::rename(temporary, target);
}

std::string TTableFiles::setAside(const std::string& path) {
    // link() fails on an existing name where rename() would replace it.
    for (int number = 0;; ++number) {
        std::string candidate = path + ".unreadable";
        if (number) candidate += '.' + std::to_string(number);
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            fs::remove(path);
            return candidate;
        }
        if (errno != EEXIST)
            throw TDataError("Cannot set the unreadable table file " + path +
                             " aside: " + std::strerror(errno));
    }
}
