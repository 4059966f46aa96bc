#pragma once
// The ".clg" chart file of a UML class chart: the Int32 header size (108),
// the 108-byte header, the classes (bounds, name, file, member lines) and the
// lines (ends, direction, kind, the names of both classes). Integers are
// 32-bit little-endian signed; a string is an Int32 byte count and its bytes,
// written as UTF-8 and read as UTF-8 with a Latin-1 fallback.
//
// Contract: WriteClgFile writes the whole file beside its target and renames
// it into place, so a failed save leaves the old file as it was. ReadClgFile
// checks every count, length and header field against the bytes left and
// builds a new model; on any fault it answers Failed and the caller's chart
// is untouched.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QDateTime>

#include "views/UmlChartModel.h"

constexpr int ClgHeaderSize = 108;
constexpr const char* ClgVersion = "2.99.20";

// The chart header: its fields and their byte image.
struct TClgHeader {
    std::string Version;
    double Created = 0;  // days since 30 December 1899, fraction = time of day
    std::string CreatedBy;
    double Modified = 0;
    std::string ModifiedBy;

    std::array<char, ClgHeaderSize> ToBytes() const;
    static TClgHeader FromBytes(const char* bytes);
};

double DateTimeToDays(const QDateTime& moment);
QDateTime DaysToDateTime(double days);

// Bytes of the classes and connections parts of `model`.
std::string SaveGraph(const TUmlChartModel& model);

enum class TClgReadStatus { Read, ReadOtherVersion, Failed };

struct TClgReadResult {
    TClgReadStatus Status = TClgReadStatus::Failed;
    // Set only when the file held a header of the size this program writes.
    bool HasHeader = false;
    TClgHeader Header;
};

// Parses a whole file image into `into` (emptied first).
TClgReadResult ParseClg(const std::string& bytes, TUmlChartModel& into);
// Reads `fileName`; Failed also when it cannot be opened.
TClgReadResult ReadClgFile(const std::string& fileName, TUmlChartModel& into);
// The whole file image of the chart.
std::string ClgImage(const TClgHeader& header, const TUmlChartModel& model);
// Writes the file whole or not at all; false when it could not be written.
bool WriteClgFile(const std::string& fileName, const TClgHeader& header,
                  const TUmlChartModel& model);
