/*
 * Converts between a text file and its lines: reading splits at LF and drops one CR before it, and
 * writing ends each line with CR LF and writes the whole text through SafeWriteFile.
 */
#include "engine/TextLines.h"

#include "engine/SafeFile.h"

std::vector<std::string> ReadTextLines(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // A final LF adds no empty line: "a\nb\n" gives two lines, and "a\n\nb" gives three.
        start = end + 1;
    }
    return lines;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    SafeWriteFile(path, text);
}
