/*
 * Lower-cases a copy of the text byte for byte, so every offset found in the copy is also an
 * offset in the original. LineAt then turns that offset into a line number.
 */
#include "database/RoutineLocation.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Line breaks are CR LF, LF or CR alike.
int LineAt(const std::string& text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

}  // namespace

std::optional<int> FindRoutineLine(const std::string& text, const std::string& funcName) {
    if (funcName.empty()) return std::nullopt;
    const std::string lowerText = Lower(text);
    const std::string name = Lower(funcName);
    if (const std::size_t end = lowerText.find("{ " + name + " }"); end != std::string::npos)
        return LineAt(text, end);
    if (const std::size_t last = lowerText.rfind(name); last != std::string::npos)
        return LineAt(text, last);
    return std::nullopt;
}
