#include "database/MetricsRecorder.h"

#include <exception>
#include <set>
#include <utility>

#include "database/DataError.h"
#include "database/SqliteConnection.h"
#include "database/TableAccess.h"
#include "database/WK_Data.h"

namespace {

TRecord RowOf(std::int32_t project, const std::string& programmer,
              const TRoutineMetricsRow& routine) {
    TRecord row;
    row.set("Project", std::int64_t{project});
    row.set("Module", routine.Module);
    // A name longer than its column is stored as far as it fits: the routine
    // keeps its row and figures, and the name still leads to it.
    row.set("FuncName", LeadingCharacters(routine.FuncName,
                                          static_cast<std::size_t>(
                                              FindColumn(FunctionsTableDef(), "FuncName")->Size)));
    row.set("FuncDate", routine.FuncDate);
    row.set("FuncCRC", routine.FuncCRC);
    row.set("Programmer", programmer);
    row.set("Cyclomatic", std::int64_t{routine.Cyclomatic});
    row.set("LOC", std::int64_t{routine.LOC});
    row.set("Nesting", std::int64_t{routine.Nesting});
    row.set("Comments", std::int64_t{routine.Comments});
    return row;
}

// Columns in stored order, as BindRecord binds them. The conflict target is
// the table's unique key, so that two routines of one parse that share name,
// day and checksum (overloads alike to the byte) leave one row, not a failure.
const char* const kUpsert =
    "INSERT INTO pdfuncs.Functions (Project, Module, FuncName, FuncDate, FuncCRC, Programmer, "
    "Cyclomatic, LOC, Nesting, Comments) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
    "ON CONFLICT (Project, Module, FuncName, FuncDate, FuncCRC) DO UPDATE SET "
    "Programmer = excluded.Programmer, Cyclomatic = excluded.Cyclomatic, LOC = excluded.LOC, "
    "Nesting = excluded.Nesting, Comments = excluded.Comments";

}  // namespace

TMetricsResult TMetricsRecorder::StoreParse(std::int32_t currentProject,
                                            const std::vector<TRoutineMetricsRow>& routines) {
    TMetricsResult result;
    if (currentProject == -1 || routines.empty()) return result;
    try {
        auto& db = data_.db();
        TWriteTransaction transaction(db);
        std::vector<TRecord> rows;
        std::set<std::pair<std::string, std::string>> measured;  // unit and routine
        for (const auto& routine : routines) {
            TRecord row = RowOf(currentProject, data_.userNameLong(), routine);
            try {
                ValidateRecord(FunctionsTableDef(), row);
            } catch (const TDataError& error) {
                result.Problems.push_back(routine.Module + ", " + routine.FuncName + ": " +
                                          error.what());
                continue;
            }
            measured.insert({routine.Module, *row.text("FuncName")});
            rows.push_back(std::move(row));
        }
        // The parse's figures replace whatever an earlier parse stored for a
        // routine (another day, another text), so that the list shows each
        // routine once with its latest figures; overloads of one name that
        // this parse measured all stay. A refused routine keeps its old row.
        for (const auto& [module, name] : measured)
            DeleteRecords(db, FunctionsTableDef(), "Project = ?1 AND Module = ?2 AND FuncName = ?3",
                          {std::int64_t{currentProject}, module, name});
        TSqliteStatement upsert(db.handle(), kUpsert);
        for (const TRecord& row : rows) {
            upsert.reset();
            BindRecord(upsert, FunctionsTableDef(), row);
            upsert.run();
            ++result.Stored;
        }
        transaction.commit();
    } catch (const std::exception& error) {
        result.Stored = 0;
        result.Problems.push_back(std::string("The routine metrics were not stored: ") +
                                  error.what());
    }
    return result;
}
