#include "engine/analyses/TableUsageScanner.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "engine/PasPPrint.h"
#include "engine/TempFactory.h"
#include "engine/Utilities.h"
#include "engine/analyses/FormFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 5> kSqlKeywords = {" from ", " join ", " into ", " table ",
                                                          " update "};

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsValidTableName(std::string_view name) {
    if (name.empty() || !IsLetter(name.front())) return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) {
        return IsLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '[' || c == ']' ||
               c == '_';
    });
}

// The word after the first occurrence of `keyword` in `text`, which loses the
// text from the keyword to the word's end. Empty (text unchanged) when the
// keyword is missing or followed by blanks only.
std::string TakeWordAfter(std::string& text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    if (at == std::string::npos) return {};
    const std::size_t start = text.find_first_not_of(' ', at + keyword.size());
    if (start == std::string::npos) return {};
    const std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, end - start);
    text.erase(at, end - at);
    return word;
}

}  // namespace

void TTableUsageScanner::AddTableUsage(const std::string& tableName) {
    const std::string name = Trim(tableName);
    if (!IsValidTableName(name)) return;
    // The line counts the output's lines, so the output is the file named.
    const std::string prefix =
        UpperCase(name) + "," + (DfmScanning ? DfmFile : Engine.OutputFileNow()) + ",";
    const bool known =
        std::any_of(Engine.TableUsage.begin(), Engine.TableUsage.end(),
                    [&prefix](const std::string& entry) { return entry.starts_with(prefix); });
    if (known) return;
    const int line = DfmScanning ? DfmLine : Engine.Writer.OutputLine + 1;
    Engine.TableUsage.push_back(prefix + std::to_string(line));
}

void TTableUsageScanner::ScanSqlText(const std::string& text) {
    std::string rest = text;
    std::replace_if(
        rest.begin(), rest.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    while (!rest.empty()) {
        rest.insert(rest.begin(), ' ');
        rest += ' ';
        LowerCaseInPlace(rest);
        std::string word;
        for (const std::string_view keyword : kSqlKeywords) {
            word = TakeWordAfter(rest, keyword);
            if (!word.empty()) break;
        }
        if (word.empty()) return;
        AddTableUsage(word);
    }
}

void TTableUsageScanner::ScanDfmTables(const std::string& formFile) {
    const std::string found = FindSourceFile(formFile, "", "");
    if (found.empty()) return;
    std::string textFile;
    try {
        textFile = TempFactory.TempFile(".txt");
        ConvertFormFile(found, textFile, dc_ToText);
        DfmFile = found;
        DfmScanning = true;
        ScanFormText(textFile);
    } catch (const std::exception& error) {
        // A fault in a text-form file names its line there; the line being
        // scanned otherwise.
        const auto* formError = dynamic_cast<const TFormFileError*>(&error);
        const int line = formError && formError->Line > 0 ? formError->Line
                         : DfmScanning                    ? DfmLine
                                                          : 0;
        if (Engine.WarningListbox)
            Engine.WarningListbox->addLine(found + ", " + std::to_string(line) +
                                               ": The form file was not scanned: " + error.what(),
                                           line);
    }
    DfmScanning = false;
    if (!textFile.empty()) TempFactory.DeleteThisFile(textFile);
}

void TTableUsageScanner::ScanFormText(const std::string& textFile) {
    std::ifstream in(textFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + textFile);
    std::string value;     // the string value being collected, lower case once examined
    std::string property;  // the property it belongs to, lower case
    std::string component;
    const auto examine = [&] {
        LowerCaseInPlace(value);
        if (property == "tablename")
            AddTableUsage(value);
        else
            ScanSqlText(value);
    };
    DfmLine = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++DfmLine;
        const std::string line = Trim(raw);
        const std::size_t equals = line.find(" = ");
        if (line.starts_with('\'') || line.starts_with('#')) {
            // An item of a string list: the items of one list make one text.
            // The last item carries the list's closing parenthesis.
            const bool lastItem = line.ends_with("')");
            value += ' ';
            value.append(line, 1, line.size() - (lastItem ? 2 : 1));
            if (!value.ends_with('\'')) continue;
            value.pop_back();
            property.clear();
            examine();
            if (lastItem) value.clear();
        } else if (equals != std::string::npos) {
            property = LowerCase(Trim(line.substr(0, equals)));
            value = line.substr(equals + 3);
            if (value.starts_with('\'')) {
                value = value.substr(1, value.size() - 2);
                examine();
            } else {
                if (property == "active" && LowerCase(value) == "true")
                    ReportActiveDataset(component);
                value.clear();
            }
        } else if (line.starts_with("object ") || line.starts_with("inherited ") ||
                   line.starts_with("inline ")) {
            component = Trim(line.substr(line.find(' ')));
        }
    }
}

void TTableUsageScanner::ReportActiveDataset(const std::string& component) {
    if (!Engine.Anomalies[0] || !Engine.WarningListbox) return;
    Engine.WarningListbox->addLine(
        DfmFile + ", " + std::to_string(DfmLine) + ": " + component + " is active", DfmLine);
    if (!CgiMode) Engine.WarningListbox->showList();
}

// The target is a derived file: when it is a symbolic link, the link's own
// date is set and the file it names is left alone.
void CopyFileDate(const std::string& source, const std::string& target) {
    struct stat from {};
    struct stat to {};
    if (::stat(source.c_str(), &from) != 0 || ::lstat(target.c_str(), &to) != 0) return;
    const timespec times[2] = {to.st_atim, from.st_mtim};
    if (::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("The date of " + target +
                                 " cannot be set: " + std::strerror(errno));
}
