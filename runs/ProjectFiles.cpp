#include "runs/ProjectFiles.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"

namespace fs = std::filesystem;

namespace {

struct TSupportFile {
    const char* Mask;  // "*" + extension, or a whole file name; lower case
    bool Overwrite;
};

// The order matters where two masks could name the same file: the first copy
// decides.
constexpr std::array<TSupportFile, 8> kSupportFiles{{
    {"__n_.qv", true},
    {"*.res", true},
    {"*.tlb", true},
    {"*.dof", true},
    {"*.dcr", true},
    {"*.inc", false},
    {"fhistory.pas", false},
    {"fhistory.dfm", false},
}};

bool MatchesMask(const std::string& lowerName, std::string_view mask) {
    if (mask.starts_with("*")) return lowerName.ends_with(mask.substr(1));
    return lowerName == mask;
}

fs::path FolderOfName(const std::string& file, const std::string& currentFolder) {
    std::string name = file;
    ReplaceAll(name, "\\", "/");
    const fs::path folder = fs::path(name).parent_path();
    return folder.empty() ? fs::path(currentFolder) : folder;
}

fs::path Canonical(const fs::path& folder) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(folder, error), error);
    return error ? folder.lexically_normal() : canonical;
}

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (c >= 'A' && c <= 'Z');
}

bool HoldsWordBegin(const std::string& lowerLine) {
    for (std::size_t at = lowerLine.find("begin"); at != std::string::npos;
         at = lowerLine.find("begin", at + 1)) {
        const bool startsWord = at == 0 || !IsIdentifierChar(lowerLine[at - 1]);
        const std::size_t after = at + 5;
        const bool endsWord = after >= lowerLine.size() || !IsIdentifierChar(lowerLine[after]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Where the quoted path of `key` lies in `lowerLine`: its first character
// (after the opening quote) and its length; nullopt when the line has none.
std::optional<std::pair<std::size_t, std::size_t>> QuotedEntry(const std::string& lowerLine,
                                                               const std::string& key) {
    const std::size_t bare = lowerLine.find("'" + key + "'");
    if (bare != std::string::npos) return std::make_pair(bare + 1, key.size());
    std::size_t end = std::string::npos;
    for (const char* separator : {"\\", "/"}) {
        const std::size_t at = lowerLine.find(separator + key + "'");
        if (at != std::string::npos && (end == std::string::npos || at < end)) end = at;
    }
    if (end == std::string::npos || end == 0) return std::nullopt;
    const std::size_t quote = lowerLine.rfind('\'', end - 1);
    if (quote == std::string::npos) return std::nullopt;
    const std::size_t pathEnd = end + 1 + key.size();
    return std::make_pair(quote + 1, pathEnd - (quote + 1));
}

// A file kept where it is includes a link (even one naming nothing): the
// copy never goes where a link leads.
void CopySupportFile(const fs::path& source, const fs::path& target, bool overwrite) {
    std::error_code error;
    if (!overwrite && fs::symlink_status(target, error).type() != fs::file_type::not_found) return;
    try {
        SafeCopyFile(source.string(), target.string());
    } catch (const std::exception&) {
        // A support file that cannot be copied is left out, as the design has it.
    }
}

}  // namespace

void CopyProjectFiles(const std::string& oldFile, const std::string& newFile,
                      const std::string& currentFolder) {
    const fs::path from = Canonical(FolderOfName(oldFile, currentFolder));
    const fs::path to = Canonical(FolderOfName(newFile, currentFolder));
    if (from == to) return;
    std::error_code error;
    fs::directory_iterator entries(from, error);
    if (error) return;
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : entries)
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename());
    for (const TSupportFile& support : kSupportFiles)
        for (const fs::path& name : names)
            if (MatchesMask(LowerCase(name.string()), support.Mask))
                CopySupportFile(from / name, to / name, support.Overwrite);
}

std::string PascalStringContent(std::string_view path) {
    std::string content(path);
    ReplaceAll(content, "'", "''");
    return content;
}

std::optional<std::string> ReplaceDprEntry(std::string_view text, const std::string& key,
                                           const std::string& newPath) {
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string lower = LowerCase(text.substr(lineStart, lineEnd - lineStart));
        if (const auto entry = QuotedEntry(lower, key)) {
            std::string result(text);
            result.replace(lineStart + entry->first, entry->second, PascalStringContent(newPath));
            return result;
        }
        if (HoldsWordBegin(lower)) return std::nullopt;
        lineStart = text.find_first_not_of("\r\n", lineEnd);
        if (lineStart == std::string_view::npos) break;
        // Blank lines pass unseen; they can hold neither an entry nor "begin".
    }
    return std::nullopt;
}

namespace {

// A small scanner over a project text, enough to find the entries of its
// uses clause: blanks, comments (also compiler directives) and string
// literals are passed over, identifiers come whole, anything else one
// character at a time.
class TProjectTokens {
  public:
    explicit TProjectTokens(std::string_view text) : text_(text) {}

    // The next token; empty at the end of the text.
    std::string_view Next() {
        SkipBlanksAndComments();
        Start = at_;
        if (at_ >= text_.size()) return {};
        const char c = text_[at_];
        if (IsIdentifierChar(c)) {
            while (at_ < text_.size() && IsIdentifierChar(text_[at_]))
                ++at_;
        } else if (c == '\'') {
            do {
                const std::size_t close = text_.find('\'', at_ + 1);
                at_ = close == std::string_view::npos ? text_.size() : close + 1;
            } while (at_ < text_.size() && text_[at_] == '\'');
        } else {
            ++at_;
        }
        return text_.substr(Start, at_ - Start);
    }
    std::size_t Start = 0;  // where the last token began

  private:
    void SkipBlanksAndComments() {
        for (;;) {
            while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ')
                ++at_;
            const std::string_view rest = text_.substr(at_);
            std::size_t end = std::string_view::npos;
            if (rest.starts_with("{"))
                end = EndAfter("}", 1);
            else if (rest.starts_with("(*"))
                end = EndAfter("*)", 2);
            else if (rest.starts_with("//"))
                end = EndAfter("\n", 2);
            else
                return;
            at_ = end;
        }
    }
    // Just after the next `close` behind the opener of `openLength`
    // characters; the end of the text when the comment is not closed.
    std::size_t EndAfter(std::string_view close, std::size_t openLength) const {
        const std::size_t found = text_.find(close, at_ + openLength);
        return found == std::string_view::npos ? text_.size() : found + close.size();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool SameWord(std::string_view a, std::string_view b) {
    return LowerCase(std::string(a)) == LowerCase(std::string(b));
}

// The project file is the user's source: a link to it is written through,
// as when it is formatted in place.
void ReplaceProjectFile(const std::string& projectFile, const std::string& text) {
    SafeWriteFile(projectFile, text, {}, TLinkAtTarget::WriteThrough);
}

}  // namespace

std::optional<std::string> AddDprEntryPath(std::string_view text, const std::string& unitName,
                                           const std::string& path) {
    TProjectTokens tokens(text);
    std::string_view token = tokens.Next();
    while (!token.empty() && !SameWord(token, "uses")) {
        if (SameWord(token, "begin")) return std::nullopt;
        token = tokens.Next();
    }
    if (token.empty()) return std::nullopt;
    for (token = tokens.Next(); !token.empty() && token != ";"; token = tokens.Next()) {
        if (token == ",") continue;
        // A qualified unit name, then "in" with its file literal when it has one.
        std::string name(token);
        std::size_t nameEnd = tokens.Start + token.size();
        for (token = tokens.Next(); token == "."; token = tokens.Next()) {
            name += '.';
            token = tokens.Next();
            name += token;
            nameEnd = tokens.Start + token.size();
        }
        if (SameWord(token, "in")) {
            tokens.Next();
            continue;
        }
        if (SameWord(name, unitName)) {
            std::string result(text);
            result.insert(nameEnd, " in '" + PascalStringContent(path) + "'");
            return result;
        }
        if (token == ";" || token.empty()) break;
    }
    return std::nullopt;
}

bool RewriteDprEntry(const std::string& projectFile, const std::string& key,
                     const std::string& newPath) {
    const std::string text = ReadWholeFile(projectFile);
    std::optional<std::string> rewritten = ReplaceDprEntry(text, key, newPath);
    // A unit the project names without its file gets the file.
    if (!rewritten) rewritten = AddDprEntryPath(text, fs::path(key).stem().string(), newPath);
    if (!rewritten) return false;
    ReplaceProjectFile(projectFile, *rewritten);
    return true;
}

void PointDprEntriesAt(const std::string& projectFile, const std::vector<std::string>& unitFiles) {
    const std::string original = ReadWholeFile(projectFile);
    std::string text = original;
    for (const std::string& unit : unitFiles) {
        const fs::path file(unit);
        std::optional<std::string> changed =
            ReplaceDprEntry(text, LowerCase(file.filename().string()), unit);
        if (!changed) changed = AddDprEntryPath(text, file.stem().string(), unit);
        if (changed) text = std::move(*changed);
    }
    if (text != original) ReplaceProjectFile(projectFile, text);
}
