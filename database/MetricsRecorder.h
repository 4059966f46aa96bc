#pragma once
// Records the routine metrics of one parse under the current project.
//
// The table holds one row per routine of a project's unit, with the figures of
// its latest parse: a routine parsed again replaces its row, whatever changed
// (day, text, measures). All routines of one parse are written in one
// transaction at its end.

#include <cstdint>
#include <string>
#include <vector>

class TWK_Data;

// One routine as the engine measured it.
struct TRoutineMetricsRow {
    std::string Module;    // the unit's file name without folder
    std::string FuncName;  // the routine's name
    std::string FuncDate;  // the day of the parse, as TodayText() writes it
    std::string FuncCRC;   // 8-bit checksum as two upper-case hexadecimal digits
    std::int32_t Cyclomatic = 0;
    std::int32_t LOC = 0;
    std::int32_t Nesting = 0;
    std::int32_t Comments = 0;  // comment lines in percent of the lines of code
};

struct TMetricsResult {
    int Stored = 0;                     // rows written or rewritten
    std::vector<std::string> Problems;  // routines refused and failures, for the user
};

class TMetricsRecorder {
  public:
    explicit TMetricsRecorder(TWK_Data& data) : data_(data) {}

    // Stores the routines under `currentProject` (nothing when it is -1), with
    // the data module's user as programmer. A routine whose values do not fit
    // the columns is left out and named in Problems (values are never cut); a
    // failure of the table rolls the whole parse back and is named there too.
    // Never throws: a parse must not fail because its metrics could not be kept.
    TMetricsResult StoreParse(std::int32_t currentProject,
                              const std::vector<TRoutineMetricsRow>& routines);

  private:
    TWK_Data& data_;
};
