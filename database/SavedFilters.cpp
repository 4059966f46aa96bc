/*
 * Keeps a file of saved filters, one per line as "name///filter", as a list of lines in file
 * order. The constructor reads the file once. Save and Delete build a changed copy, write it whole
 * through SafeWriteFile and only then take it as lines_, so a failed write leaves the list as it
 * was. Lines without a usable name are kept nameless and written back as they were read.
 */
#include "database/SavedFilters.h"

#include <QByteArrayList>
#include <QStringDecoder>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "database/BugFilter.h"
#include "engine/SafeFile.h"

namespace {
constexpr const char* Delimiter = "///";

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool IsUtf8(const QByteArray& bytes) {
    // The decoder sets hasError on invalid UTF-8; the decoded text itself is not used.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}
}  // namespace

TSavedFilters::TSavedFilters(std::string path) : path_(std::move(path)) {
    std::string bytes;
    try {
        bytes = ReadWholeFile(path_);
    } catch (const std::runtime_error& error) {
        // A file that is there but cannot be read (special, too large) is
        // never replaced: saving would lose what it holds.
        std::error_code missing;
        // A missing path leaves the list empty and writable. Anything else present at the path
        // that could not be read, even a link, blocks every write through unreadable_.
        if (std::filesystem::symlink_status(path_, missing).type() !=
            std::filesystem::file_type::not_found)
            unreadable_ = error.what();
        return;
    }
    for (QByteArray line : QByteArray::fromStdString(bytes).split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // Empty lines are dropped, so the next write leaves them out.
        if (line.isEmpty()) continue;
        const std::string text = line.toStdString();
        const auto at = text.find(Delimiter);
        // The name is the text before the first "///", so "a///b///c" gives name "a" and text
        // "b///c". substr(at + 3) is reached only for a valid name, which needs a found delimiter,
        // so npos never reaches it.
        const std::string name = at == std::string::npos ? std::string() : text.substr(0, at);
        // Lines that are not UTF-8 or have no valid name are kept whole under an empty name;
        // Names() skips them and Delete never removes them.
        if (IsUtf8(line) && ValidName(name))
            lines_.push_back({name, text.substr(at + 3)});
        else
            lines_.push_back({{}, text});
    }
}

bool TSavedFilters::ValidName(const std::string& name) {
    return !name.empty() && name.find(Delimiter) == std::string::npos && !HasLineBreak(name);
}

std::vector<std::string> TSavedFilters::Names() const {
    std::vector<std::string> names;
    for (const TLine& line : lines_)
        if (!line.Name.empty()) names.push_back(line.Name);
    return names;
}

bool TSavedFilters::Contains(const std::string& name) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&name](const TLine& line) { return line.Name == name; });
}

std::string TSavedFilters::Load(const std::string& name) const {
    for (const TLine& line : lines_) {
        if (line.Name != name) continue;
        // The stored text is checked against the bugs table when it is loaded, so a text that does
        // not fit throws here, naming the filter.
        const std::string problem = TRowFilter::Check(line.Text, BugsTableDef());
        if (!problem.empty())
            throw TSavedFilterError("The filter \"" + name + "\" is not valid: " + problem);
        return line.Text;
    }
    throw TSavedFilterError("There is no filter named \"" + name + "\".");
}

void TSavedFilters::Save(const std::string& name, const std::string& text) {
    if (!ValidName(name)) throw TSavedFilterError("\"" + name + "\" cannot name a filter.");
    if (HasLineBreak(text)) throw TSavedFilterError("A filter must fit on one line.");
    std::vector<TLine> lines = lines_;
    const auto same = std::find_if(lines.begin(), lines.end(),
                                   [&name](const TLine& line) { return line.Name == name; });
    // Saving under an existing name replaces its text in place and keeps its position; a new name
    // goes to the end.
    if (same != lines.end())
        same->Text = text;
    else
        lines.push_back({name, text});
    write(lines);
}

void TSavedFilters::Delete(const std::vector<std::string>& names) {
    std::vector<TLine> lines = lines_;
    // Every line with a listed name is removed, duplicates included; nameless lines stay.
    std::erase_if(lines, [&names](const TLine& line) {
        return !line.Name.empty() &&
               std::find(names.begin(), names.end(), line.Name) != names.end();
    });
    write(lines);
}

void TSavedFilters::write(const std::vector<TLine>& lines) {
    // This throws before anything is written, so the unreadable file stays untouched.
    if (!unreadable_.empty()) throw TSavedFilterError(unreadable_ + "; it is left as it is");
    std::string text;
    for (const TLine& line : lines)
        text += (line.Name.empty() ? line.Text : line.Name + Delimiter + line.Text) + "\n";
    try {
        SafeWriteFile(path_, text);
    } catch (const std::exception& error) {
        // Write errors are rethrown as TSavedFilterError, which leaves lines_ as it was.
        throw TSavedFilterError(error.what());
    }
    lines_ = lines;
}
