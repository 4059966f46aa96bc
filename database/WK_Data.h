#pragma once
// The data module: owns the four tables of the project and bug database and
// the one connection to their files.
//
// Construction readies and opens the projects, bugs and routine-metrics files
// (see TTableFiles: unreadable files are set aside, readable ones backed up
// unless in server mode), creating missing tables; OpenLookup() does the same
// for the lookup table once the user's name is known, and must be called before
// anything touches lookup values or deletes a project. The projects file is
// the connection's main database and the others are attached to it, so one
// transaction spans all four files. Every write commits before it returns:
// nothing waits for the program's exit, in normal and in server mode alike.
// Problems the user should hear about are collected in notices().

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "database/DataTexts.h"
#include "database/Record.h"
#include "database/SqliteConnection.h"
#include "database/TableFiles.h"

struct TDataSetup {
    std::string DataDir;                 // the folder of the table files
    std::string ProgramName = "wickam";  // the projects file is "<ProgramName>.cds"
    bool ServerMode = false;             // the server instance takes no backups
    std::string UserNameLong;            // creator of rows, the seed "People" value
    TDataTexts Texts = TDataTexts::English();
};

// The number of rows that belong to one project in the detail tables.
struct TProjectDetails {
    int Functions = 0;
    int Bugs = 0;
};

class TWK_Data {
  public:
    explicit TWK_Data(TDataSetup setup);
    TWK_Data(const TWK_Data&) = delete;
    TWK_Data& operator=(const TWK_Data&) = delete;

    void OpenLookup();
    bool lookupOpen() const { return lookupOpen_; }

    TSqliteConnection& db() { return db_; }
    const TTableFiles& files() const { return files_; }
    const TDataTexts& texts() const { return setup_.Texts; }
    // The texts of rows written from now on (the user switched the language).
    void setTexts(TDataTexts texts) { setup_.Texts = std::move(texts); }
    const std::string& userNameLong() const { return setup_.UserNameLong; }
    void setUserNameLong(std::string name) { setup_.UserNameLong = std::move(name); }
    // What went wrong with the table files so far, for the user, oldest first.
    const std::vector<std::string>& notices() const { return notices_; }

    // --- Projects -----------------------------------------------------------
    // A row with the defaults of a new project: today, the user, "@noname".
    // It gets its number when it is added.
    TRecord NewProjectRow() const;
    // Adds the row under a new number (never 0, unused by any other project)
    // and answers that number.
    std::int32_t AddProject(TRecord row);
    // Writes every column of the project with the row's ID; false when no
    // project has that ID.
    bool UpdateProject(const TRecord& row);
    std::optional<TRecord> FindProject(std::int32_t id);
    // `projectFile` as stored: the canonical absolute path.
    std::optional<TRecord> FindProjectByFile(const std::string& projectFile);
    std::vector<TRecord> Projects();  // ordered by project file
    TProjectDetails CountDetails(std::int32_t id);
    // Deletes the project with its routines, bugs and own lookup values, in one
    // transaction.
    void DeleteProject(std::int32_t id);

    // --- Routine metrics (written by TMetricsRecorder) ---------------------
    // The routine rows of a project, in key order.
    std::vector<TRecord> Routines(std::int32_t projectID);

  private:
    void openTable(const TTableDef& table, bool attach);
    void createTable(const TTableDef& table);
    std::int32_t NewProjectID();

    TDataSetup setup_;
    TTableFiles files_;
    std::vector<std::string> notices_;
    TSqliteConnection db_;
    bool lookupOpen_ = false;
    std::mt19937 random_;
};
