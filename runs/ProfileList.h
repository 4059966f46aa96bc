#pragma once
// The rows of the result-file chooser: every numbered result file of a folder
// ("__p_.qv.1", "__p_.qv.2", ... up to the first missing number) with its
// creation time and the program that wrote it, and whether that program is
// the current project's.
//
// Only the header's program name and date are read (from byte 20 on); a name
// length that the file's size cannot hold counts as a damaged header: empty
// name, no date. A program's date that is no valid DOS-packed date and time
// shows as none.

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

struct TProfileListRow {
    std::string Caption;      // the file's name without folder
    QDateTime Created;        // birth time, else the last modification
    std::string ProgramPath;  // as stored in the file
    std::optional<QDateTime> ProgramDate;
    bool OwnProgram = false;  // written by the project's program in this folder
};

// Lists `folder` (with or without trailing "/") for the project `projectFile`.
std::vector<TProfileListRow> ReadProfileList(const std::string& folder,
                                             const std::string& projectFile);

// The date and time of a DOS-packed stamp (date in the high 16 bits); none
// when the stamp is below 1 or names no valid date or time.
std::optional<QDateTime> DosDateTime(std::int32_t stamp);

// The program `programPath` is the project's: its folder equals `folder` in
// canonical form, and its name equals the project's name with ".exe", both
// compared without regard to case.
bool IsProjectsProgram(const std::string& programPath, const std::string& folder,
                       const std::string& projectFile);
