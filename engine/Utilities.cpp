/*
 * Holds helpers shared across the engine: the program's own file and folder, ASCII case and
 * trimming, splitting, lookup of words in space-padded lists, text replacement and HTML escaping.
 * Other helpers read file facts: a modification time packed into 32 bits, and the build and file
 * version lines of a .dof file. ProgramFile is read once from /proc/self/exe unless SetProgramFile
 * overwrites it. ServerMode decides what DisplayFileName returns.
 */
#include "engine/Utilities.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "engine/SafeFile.h"

namespace fs = std::filesystem;

bool ServerMode = false;
bool CgiMode = false;
std::string ExcludeUnits;

const char* YesNo(bool value) {
    return value ? "Yes" : "No";
}

namespace {

std::string& ProgramFileStorage() {
    // Read once, on first use. An unreadable link leaves the name empty.
    static std::string file = [] {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        return error ? std::string() : self.string();
    }();
    return file;
}

bool IsBlank(char c) {
    // Control bytes and the space count as blank. Bytes from 128 up, read as unsigned, do not.
    return static_cast<unsigned char>(c) <= ' ';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value after the first "=" of `line` when `line` begins with `key`.
bool TakeValue(const std::string& line, std::string_view key, std::string& value) {
    if (!line.starts_with(key)) return false;
    // Without "=", find gives npos, and npos + 1 wraps to 0, so the whole line is taken. Example:
    // "build=12" gives "12".
    value = line.substr(line.find('=') + 1);
    return true;
}

}  // namespace

const std::string& ProgramFile() {
    return ProgramFileStorage();
}

std::string ProgramFolder() {
    const std::string folder = fs::path(ProgramFile()).parent_path().string();
    // Example: /usr/bin/tool gives /usr/bin/.
    return folder.ends_with('/') ? folder : folder + "/";
}

void SetProgramFile(const std::string& path) {
    ProgramFileStorage() = path;
}

// Counts whole days in local time from 30 December 1899, which is day 0, so 1 January 1900 is day
// 2.
double Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const year_month_day date{year{local.tm_year + 1900}, month(local.tm_mon + 1),
                              day(local.tm_mday)};
    constexpr year_month_day epoch{year{1899}, December, day{30}};
    return static_cast<double>((sys_days(date) - sys_days(epoch)).count());
}

void ReplaceAll(std::string& text, std::string_view searched, std::string_view replacement) {
    if (searched.empty()) return;
    // Searching on behind the inserted text is what keeps a replacement that
    // contains the searched text from being replaced again and again.
    const bool selfContaining = replacement.find(searched) != std::string_view::npos;
    // Example: replacing "ab" by "" in "aabb" leaves "ab"; `from` backs up to 0 and finds it
    // again, so the result is "". Replacing "a" by "aa" in "aa" jumps past each insert and gives
    // "aaaa".
    std::size_t from = 0;
    for (std::size_t at = text.find(searched); at != std::string::npos;
         at = text.find(searched, from)) {
        text.replace(at, searched.size(), replacement);
        // Otherwise text joined from the replacement and its neighbours is
        // found again; nothing ending before the replaced place can match.
        from = selfContaining ? at + replacement.size() : at - std::min(at, searched.size() - 1);
    }
}

std::string ShortPathName(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    // Links and "." or ".." parts are resolved. A path that does not exist gives an empty string.
    return error ? std::string() : canonical.string();
}

bool IsProjectFile(const std::string& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of('/');
    // The dot must follow the last slash, so "a.dpr/file" is not a project file. The match ignores
    // case, so "Main.DPR" is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string extension = LowerCase(std::string_view(fileName).substr(dot));
    return extension == ".dpr" || extension == ".dpk" || extension == ".bpk";
}

std::string DisplayFileName(const std::string& fileName) {
    return ServerMode ? "samplefile.pas" : fileName;
}

void ReadDofVersion(const std::string& dofFile, std::string& build, std::string& fileVersion) {
    // Both outputs are emptied first, so a failure leaves them empty.
    build.clear();
    fileVersion.clear();
    // A missing, special or damaged file has no version: nothing is taken.
    std::string text;
    try {
        text = ReadWholeFile(dofFile);
    } catch (const std::exception&) {
        return;
    }
    bool haveBuild = false;
    bool haveFileVersion = false;
    for (const std::string_view part : SplitParts(text, '\n')) {
        // The line is lower-cased before matching, so the values come back in lower case. A CR
        // before the LF is dropped.
        std::string line = LowerCase(part.ends_with('\r') ? part.substr(0, part.size() - 1) : part);
        if (TakeValue(line, "fileversion=", fileVersion)) {
            haveFileVersion = true;
            // Reading stops once both values are found. Until then, a key seen again overwrites
            // its earlier value.
            if (haveBuild) return;
        } else if (TakeValue(line, "build=", build)) {
            haveBuild = true;
            if (haveFileVersion) return;
        }
    }
}

std::int32_t FileDate(const std::string& fileName) {
    // Asked, not opened: opening a FIFO would wait for a writer.
    struct stat info {};
    // -1 when the file cannot be asked about.
    if (::stat(fileName.c_str(), &info) != 0) return -1;
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    const int year = local.tm_year + 1900;
    // The packed form holds the years 1980 to 2107 only.
    if (year < 1980 || year > 2107) return -1;
    // The date goes in the high 16 bits and the time in the low 16, with seconds in two-second
    // steps. Example: 3 February 2001, 04:05:06 gives date 21 << 9 | 2 << 5 | 3 = 10819 and time 4
    // << 11 | 5 << 5 | 3 = 8355.
    const std::uint32_t date = static_cast<std::uint32_t>(year - 1980) << 9 |
                               static_cast<std::uint32_t>(local.tm_mon + 1) << 5 |
                               static_cast<std::uint32_t>(local.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour) << 11 |
                               static_cast<std::uint32_t>(local.tm_min) << 5 |
                               static_cast<std::uint32_t>(local.tm_sec / 2);
    return static_cast<std::int32_t>(date << 16 | time);
}

void SplitAt(std::string& text, char separator, std::string& head) {
    const std::size_t at = text.find(separator);
    // Without the separator, the whole text becomes the head and the text is emptied.
    if (at == std::string::npos) {
        head = text;
        text.clear();
        return;
    }
    // The head keeps the separator, and the rest is trimmed: "a, b" split at ',' gives head "a,"
    // and text "b".
    head = text.substr(0, at + 1);
    text = Trim(std::string_view(text).substr(at + 1));
}

std::vector<std::string_view> SplitParts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        // At npos the substring takes the rest, so there is always a last part: "" gives one empty
        // part, and "a,,b" gives three.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string_view FileNamePart(std::string_view path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.find_last_of('/') + 1);
}

bool HasExtension(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot is no extension: ".profile" has none and "a.pas" has one. ".." is excluded.
    return dot != std::string_view::npos && dot > 0 && name != "..";
}

std::string UnitSourceName(std::string_view path) {
    std::string name(path);
    // Example: "Foo" becomes "Foo.pas", and "Foo.inc" stays as it is.
    if (!HasExtension(name)) name += ".pas";
    return name;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    LowerCaseInPlace(result);
    return result;
}

bool IsWordIn(std::string_view word, std::string_view list) {
    if (word.empty()) return false;
    std::size_t at = list.find(word);
    while (at != std::string_view::npos) {
        // The list must pad each word with a space on both sides, as in " begin end ". A match
        // inside a longer word, or touching either end of the list, does not count.
        if (at > 0 && list[at - 1] == ' ' && at + word.size() < list.size() &&
            list[at + word.size()] == ' ')
            return true;
        at = list.find(word, at + 1);
    }
    return false;
}

bool SameText(std::string_view a, std::string_view b) {
    // The four-iterator std::equal also compares lengths, so strings of different length never
    // match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    const auto sameLetter = [](char x, char y) { return LowerAscii(x) == LowerAscii(y); };
    // An empty part is found in any text.
    return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(),
                                       sameLetter) != text.end();
}

void LowerCaseInPlace(std::string& text) {
    LowerCaseFrom(text, 0);
}

void LowerCaseFrom(std::string& text, std::size_t start) {
    // Over a pointer range: a store through a char may change anything, so a
    // loop that asks text.size() would reload it at every character.
    char* const end = text.data() + text.size();
    // A start past the end is clamped to the end, so nothing changes.
    for (char* c = text.data() + std::min(start, text.size()); c != end; ++c)
        *c = LowerAscii(*c);
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpperAscii(c);
    return result;
}

std::string Trim(std::string_view text) {
    return std::string(TrimmedView(text));
}

std::string_view TrimmedView(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    // An empty or all-blank text leaves first at or past last and gives an empty view.
    return first < last ? std::string_view(first, last) : std::string_view();
}

std::string HtmlEscape(std::string_view text) {
    std::string escaped;
    // Reserved at the input's size, since escaping only adds characters. The single quote is not
    // escaped.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}
