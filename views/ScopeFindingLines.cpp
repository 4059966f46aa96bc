/*
 * Parses the scope-check result lines. ScopeFindingTarget first steps from a header line to the
 * finding below it. It then walks up to the nearest line containing "line" and reads the file and
 * line number from it. That line is read either from its trailing "(file ...)" or ", file ..."
 * part or from a leading "name, line ..." part. SplitQuotedParts and CodePatternTextLines prepare
 * lines for drawing. Line numbers in the text count from 1 and are returned counting from 0.
 */
#include "views/ScopeFindingLines.h"

#include <charconv>

#include "engine/Utilities.h"

namespace {

bool IsHeader(const std::string& line) {
    return line.find("\" used locally only.") != std::string::npos ||
           line.find("\" never used.") != std::string::npos;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // An empty or all-blank text trims to an empty string.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Example: " 12 " trims to "12", parses to 12 and returns 11; any non-digit or an empty text gives
// nullopt.
std::optional<int> LineNumber(const std::string& text) {
    const std::string digits = Trimmed(text);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || digits.empty() || end != digits.data() + digits.size())
        return std::nullopt;
    return number - 1;
}

// A line that names its file at the end: "... in line 3, var X (file /p/u.pas)".
std::optional<TScopeFindingTarget> FromFileSuffix(const std::string& line, std::size_t filePart) {
    // filePart points at "file"; skipping five characters passes "file ", and the last character
    // is dropped. For "(file /p/u.pas)" this leaves "/p/u.pas".
    TScopeFindingTarget target;
    const std::string named = line.substr(filePart + 5);
    target.FileName = named.empty() ? named : named.substr(0, named.size() - 1);
    std::string rest = line.substr(0, filePart);
    const auto inLine = rest.find("in line ");
    // Without "in line", only the file is known and Line stays nullopt.
    if (inLine == std::string::npos) return target;
    rest = rest.substr(inLine + 8);
    rest = rest.substr(0, rest.find(','));
    target.Line = LineNumber(rest);
    return target;
}

// A line that begins with its file: "x.pas, lines 12 - 30, ..." or
// "x.pas, line   7 ...".
std::optional<TScopeFindingTarget> FromFilePrefix(const std::string& line) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) return std::nullopt;
    TScopeFindingTarget target;
    target.FileName = line.substr(0, comma);
    std::string rest = line.substr(comma + 1);
    const auto next = rest.find(',');
    // With no second comma, only the file name is returned.
    if (next == std::string::npos) return target;
    rest = rest.substr(0, next);
    const auto word = LowerCase(rest).find("line");
    // Skips "line" plus one character (the "s" of "lines" or a blank); the min keeps a "line" at
    // the very end from running past the text.
    if (word != std::string::npos) rest = rest.substr(std::min(rest.size(), word + 5));
    if (!rest.empty() && rest.front() == ' ') rest = Trimmed(rest.substr(0, rest.find(" - ")));
    target.Line = LineNumber(rest);
    return target;
}

}  // namespace

std::optional<TScopeFindingTarget> ScopeFindingTarget(const std::vector<std::string>& lines,
                                                      int selected) {
    // An out-of-range selection, including any selection in an empty list, leads nowhere.
    if (selected < 0 || selected >= static_cast<int>(lines.size())) return std::nullopt;
    int index = selected;
    // A header names a variable rather than a place, so the finding on the next line is used
    // instead, when there is one.
    if (IsHeader(lines[index]) && index + 1 < static_cast<int>(lines.size())) ++index;
    // The match is case-sensitive, and the walk stops at the first line containing "line" at or
    // above the index.
    for (; index >= 0; --index)
        if (lines[index].find("line") != std::string::npos) break;
    if (index < 0) return std::nullopt;
    const std::string& line = lines[index];
    // The file is named last, after "(file " or ", file "; a declared type
    // "file" earlier in the line is no file name.
    const auto inParentheses = line.rfind("(file ");
    const auto afterComma = line.rfind(", file ");
    // When both markers occur, the one further right wins, because the file is named last.
    if (inParentheses != std::string::npos &&
        (afterComma == std::string::npos || inParentheses > afterComma))
        return FromFileSuffix(line, inParentheses + 1);
    if (afterComma != std::string::npos) return FromFileSuffix(line, afterComma + 2);
    return FromFilePrefix(line);
}

// Example: a "b" c splits into {"a ", plain}, {"\"b\"", quoted}, {" c", plain}; an unclosed quote
// runs to the end of the line.
std::vector<TScopeLinePiece> SplitQuotedParts(const std::string& line) {
    std::vector<TScopeLinePiece> pieces;
    std::size_t position = 0;
    while (position < line.size()) {
        const auto quote = line.find('"', position);
        if (quote == std::string::npos) {
            pieces.push_back({line.substr(position), false});
            break;
        }
        if (quote > position) pieces.push_back({line.substr(position, quote - position), false});
        const auto closing = line.find('"', quote + 1);
        const std::size_t end = closing == std::string::npos ? line.size() : closing + 1;
        pieces.push_back({line.substr(quote, end - quote), true});
        position = end;
    }
    return pieces;
}

std::vector<bool> CodePatternTextLines(const std::vector<std::string>& lines) {
    std::vector<bool> pattern(lines.size(), false);
    bool inPattern = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (inPattern && line.starts_with("     ")) {
            pattern[index] = true;
            continue;
        }
        // Any line that is not a marked pattern line re-decides the state, so the header itself is
        // never marked. An unindented line ends the run unless it is itself a new header.
        inPattern = line.ends_with(", Incomplete Code Pattern");
    }
    return pattern;
}
