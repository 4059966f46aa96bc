/*
 * Builds the rows of the result-file chooser. ReadProfileList counts up from 1 until QFileInfo
 * finds no file, and takes each file's name and creation time. readHeader fills in the program
 * name and date from the header. IsProjectsProgram decides whether that program is the project's.
 * A header that cannot be read leaves the program empty, and then OwnProgram stays false.
 */
#include "runs/ProfileList.h"

#include <filesystem>
#include <fstream>

#include <QFileInfo>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "runs/ProfileFiles.h"

namespace fs = std::filesystem;

namespace {

// Where the header's program name begins (after three tags and two counts).
constexpr std::streamoff kProgramNameOffset = 20;

// Little-endian, whatever the host's byte order.
std::optional<std::int32_t> readInt32(std::istream& in) {
    unsigned char bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return std::nullopt;
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                     std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
}

void readHeader(const std::string& path, TProfileListRow& row) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // If the size, opening or seeking fails, the row keeps an empty program and no date.
    if (error || !in || !in.seekg(kProgramNameOffset)) return;
    const std::optional<std::int32_t> length = readInt32(in);
    // The name and the date after it must fit into the file.
    if (!length || *length < 0 ||
        static_cast<std::uintmax_t>(*length) + kProgramNameOffset + 8 > size)
        return;
    std::string name(static_cast<std::size_t>(*length), '\0');
    if (!in.read(name.data(), *length)) return;
    const std::optional<std::int32_t> date = readInt32(in);
    if (!date) return;
    // The row changes only after both the name and the date were read.
    row.ProgramPath = std::move(name);
    row.ProgramDate = DosDateTime(*date);
}

std::string canonicalFolder(const std::string& folder) {
    std::string canonical = ShortPathName(folder);
    // Trailing slashes go, except a lone "/", so "a/b/" and "a/b" compare equal.
    while (canonical.size() > 1 && canonical.ends_with('/'))
        canonical.pop_back();
    return canonical;
}

}  // namespace

std::optional<QDateTime> DosDateTime(std::int32_t stamp) {
    // A stamp of 0 or with the top bit set is refused here.
    if (stamp < 1) return std::nullopt;
    const auto packed = static_cast<std::uint32_t>(stamp);
    // Year from 1980 in bits 25 and up, month in bits 21 to 24, day in bits 16 to 20; QDate
    // rejects a month or day of 0.
    const QDate date(1980 + int(packed >> 25), int(packed >> 21 & 15), int(packed >> 16 & 31));
    // Seconds are stored in 2-second steps, so 29 gives 58.
    const QTime time(int(packed >> 11 & 31), int(packed >> 5 & 63), int(packed & 31) * 2);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

bool IsProjectsProgram(const std::string& programPath, const std::string& folder,
                       const std::string& projectFile) {
    const fs::path program(programPath);
    const std::string programFolder = canonicalFolder(program.parent_path().string());
    if (programFolder != canonicalFolder(folder)) return false;
    // Example: project "Proj.dpr" expects "Proj.exe".
    const std::string expected = fs::path(projectFile).stem().string() + ".exe";
    return SameText(program.filename().string(), expected);
}

std::vector<TProfileListRow> ReadProfileList(const std::string& folder,
                                             const std::string& projectFile) {
    NoteLastAction("TFrmProfiles.ReadFromDir " + folder);
    std::vector<TProfileListRow> rows;
    // The trailing "/" makes `base` match the canonical comparison in IsProjectsProgram for either
    // form of `folder`.
    const std::string base = folder.ends_with('/') ? folder : folder + "/";
    for (int number = 1;; ++number) {
        const std::string path = ProfileFileName(base, number);
        const QFileInfo info(QString::fromStdString(path));
        if (!info.exists()) break;
        TProfileListRow row;
        row.Caption = info.fileName().toStdString();
        // Falls back to the last modification where the file system gives no birth time.
        row.Created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        readHeader(path, row);
        row.OwnProgram =
            !row.ProgramPath.empty() && IsProjectsProgram(row.ProgramPath, base, projectFile);
        NoteLastAction(std::string(row.OwnProgram ? "0 " : "1 ") + row.Caption);
        rows.push_back(std::move(row));
    }
    return rows;
}
