#pragma once
// The named filters of the bug table, kept in "bugfilt.txt" in the data
// folder: UTF-8, one filter a line, the name, "///", the filter text. A name
// is not empty and holds neither "///" nor a line break; a filter text holds
// no line break. The file is read at construction and written whole (a new
// file replaces the old one only when complete). A line that cannot be read
// as a filter is kept as it stands when the file is rewritten.

#include <stdexcept>
#include <string>
#include <vector>

class TSavedFilterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TSavedFilters {
  public:
    // Reads `path`; a missing file is an empty store.
    explicit TSavedFilters(std::string path);

    std::vector<std::string> Names() const;
    bool Contains(const std::string& name) const;
    // The filter text saved under `name`; throws TSavedFilterError when there
    // is none or it does not parse as a bug filter.
    std::string Load(const std::string& name) const;
    // Saves (or overwrites) `text` under `name` and writes the file; throws
    // TSavedFilterError for a name or text the file cannot hold, or when the
    // file cannot be written (the store then stays as it was).
    void Save(const std::string& name, const std::string& text);
    // Deletes the filters of these names and writes the file once.
    void Delete(const std::vector<std::string>& names);

    // Whether `name` can be a filter's name.
    static bool ValidName(const std::string& name);

  private:
    struct TLine {
        std::string Name;  // empty for a line kept as it stands
        std::string Text;  // the filter text, or the whole unreadable line
    };
    void write(const std::vector<TLine>& lines);

    std::string path_;
    std::string unreadable_;  // why the file there could not be read, or empty
    std::vector<TLine> lines_;
};
