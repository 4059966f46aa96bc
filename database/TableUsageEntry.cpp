/*
 * Splits an entry of the table-usage list into table, file and line text, and turns an entry into
 * a place to jump to. A plain source file is opened directly at the recorded line. A ".dfm" form
 * is first converted to text in a new file under the temp folder, and that file's path replaces
 * the form's.
 */
#include "database/TableUsageEntry.h"

#include <QString>

#include <charconv>
#include <filesystem>

#include "engine/analyses/FormFile.h"

TTableUsageEntry ParseTableUsageEntry(const std::string& entry) {
    // Example: "T,a,b.pas,12" has its first comma at 1 and its last at 8, giving Table "T", File
    // "a,b.pas" and Line "12". With no comma the whole entry is the table; with one comma the line
    // stays empty.
    const auto first = entry.find(',');
    if (first == std::string::npos) return {entry, {}, {}};
    const auto last = entry.rfind(',');
    if (last == first) return {entry.substr(0, first), entry.substr(first + 1), {}};
    return {entry.substr(0, first), entry.substr(first + 1, last - first - 1),
            entry.substr(last + 1)};
}

std::optional<int> TTableUsageEntry::LineNumber() const {
    int number = 0;
    const char* end = Line.data() + Line.size();
    const auto [stop, error] = std::from_chars(Line.data(), end, number);
    // The whole text must be digits: "12x", "" and "0" all give nullopt.
    if (error != std::errc() || stop != end || number < 1) return std::nullopt;
    return number;
}

std::optional<TTableUsageJump> ResolveTableUsageJump(const TTableUsageEntry& entry,
                                                     const std::string& tempFolder) {
    const auto line = entry.LineNumber();
    if (!line) return std::nullopt;
    const std::filesystem::path file(entry.File);
    // compare() answers nonzero when the extension differs, ignoring case, so ".DFM" also goes
    // through conversion.
    if (QString::fromStdString(file.extension().string()).compare(".dfm", Qt::CaseInsensitive))
        return TTableUsageJump{entry.File, *line};
    // A name of its own per conversion, so two forms of the same name never meet.
    for (int n = 0;; ++n) {
        std::string name = file.stem().string();
        if (n) name.append("-").append(std::to_string(n));
        const std::filesystem::path target = std::filesystem::path(tempFolder) / (name + ".txt");
        // Existing names are skipped: Main.txt, then Main-1.txt, Main-2.txt and so on.
        if (std::filesystem::exists(target)) continue;
        try {
            ConvertFormFile(entry.File, target.string(), dc_ToText);
        } catch (const std::exception&) {
            // A conversion failure means no jump, not an exception.
            return std::nullopt;
        }
        return TTableUsageJump{target.string(), *line};
    }
}
