#pragma once
// Small routines and process-wide flags used by every subsystem.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Gives a variable a value for the life of a scope (or only keeps it) and
// puts the previous value back at its end, also when an exception leaves.
template <typename T>
class TScopedValue {
  public:
    explicit TScopedValue(T& variable) : Variable(variable), Saved(variable) {}
    TScopedValue(T& variable, T value)
        : Variable(variable), Saved(std::exchange(variable, value)) {}
    ~TScopedValue() { Variable = Saved; }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

  private:
    T& Variable;
    T Saved;
};

// The program runs as the hidden server of the IDE plug-in (set once at start-up).
extern bool ServerMode;
// A formatter-options token of the current command switched CGI mode on.
extern bool CgiMode;
// Unit names (lower case, without extension) that the workbench passes over
// (the scope check's unreferenced units; the project manager when its setting
// asks for it), as " name name ... " with a blank before and after each name.
// Empty until the shell hands over its setting.
extern std::string ExcludeUnits;

// "No", "Yes".
const char* YesNo(bool value);

// The running program's full path, and its folder with a trailing "/".
// Default: the executable of this process; the application may set it at start.
const std::string& ProgramFile();
std::string ProgramFolder();
void SetProgramFile(const std::string& path);

// The name part of `path` (what follows its last "/"), and whether that has an
// extension, both as std::filesystem::path answers, without building a path.
std::string_view FileNamePart(std::string_view path);
bool HasExtension(std::string_view path);
// The file of a Pascal unit named `path`: ".pas" is appended when it has no
// extension.
std::string UnitSourceName(std::string_view path);
// Days since 1899-12-30 (the date-time serial the stored files use), with the
// time of day removed.
double Today();
// `text` with &, <, > and " replaced by their entities, for the HTML pages we write.
std::string HtmlEscape(std::string_view text);
// Replaces every occurrence of `searched` in `text` by `replacement`.
void ReplaceAll(std::string& text, std::string_view searched, std::string_view replacement);
// The canonical absolute form of an existing path; empty when it does not exist.
std::string ShortPathName(const std::string& path);
// The extension is ".dpr", ".dpk" or ".bpk" (any case).
bool IsProjectFile(const std::string& fileName);
// "samplefile.pas" in server mode, else the name unchanged.
std::string DisplayFileName(const std::string& fileName);
// Reads "FileVersion=" and "Build=" from a project options (".dof") file.
void ReadDofVersion(const std::string& dofFile, std::string& build, std::string& fileVersion);
// The file's last-write time as a DOS-packed date and time (date in the high 16
// bits, local time); -1 when the file cannot be opened.
std::int32_t FileDate(const std::string& fileName);
// head := text up to and including the first `separator` (all of it when none);
// text := the rest, trimmed of blanks.
void SplitAt(std::string& text, char separator, std::string& head);
// The parts of `text` between `separator`s, empty ones included (one part for
// a text without separator). Views into `text`.
std::vector<std::string_view> SplitParts(std::string_view text, char separator);

// Case helpers for the ASCII letters that Pascal words use.
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerCase(std::string_view text);
void LowerCaseInPlace(std::string& text);
// Lower-cases `text` from `start` on.
void LowerCaseFrom(std::string& text, std::size_t start);
std::string UpperCase(std::string_view text);
// " word " lists (one blank before and after each word): `word` is one of them.
bool IsWordIn(std::string_view word, std::string_view list);
// Equal apart from the letter case of A to Z.
bool SameText(std::string_view a, std::string_view b);
// `part` occurs in `text`, the letter case of A to Z aside; no copy of `text`
// is made (a comment may be as large as its unit).
bool ContainsIgnoringCase(std::string_view text, std::string_view part);
std::string Trim(std::string_view text);
// `text` without the blanks (and control characters) at either end.
std::string_view TrimmedView(std::string_view text);
