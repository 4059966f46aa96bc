#pragma once
// The editing state of the bug window without its widgets: the bugs shown
// (TBugList), the current row, and the row being edited. A change to a field
// puts the current row into edit; Post validates and writes it (a refused
// row stays in edit with the change kept), Cancel drops the change. A new bug
// is inserted with the data module's defaults. Posting learns the values typed
// into the pick-list columns (TLookupValues) and reports each learned value
// with its own column, so the window adds it to that column's list only.
// Attachments are full paths, one a line; a path with a line break cannot be
// one and is refused.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/BugList.h"

class TWK_Data;

class TBugEditor {
  public:
    TBugEditor(TWK_Data& data, std::int32_t projectID);

    TBugList& List() { return list_; }
    const TBugList& List() const { return list_; }

    // The project the new bugs and the default filter belong to; renews the
    // default filter and reads the rows.
    void SetProject(std::int32_t projectID);
    std::int32_t Project() const { return project_; }
    // Reads the rows anew, keeping the current row where it still shows.
    void Refresh();

    int RowCount() const;
    // -1 while no row is current.
    int CurrentIndex() const { return current_; }
    // Makes row `index` current; a pending edit must be posted or cancelled
    // first (Post is tried, and its error thrown, before moving).
    void SetCurrent(int index);
    // The row at `index` as shown (the edited row includes its pending change).
    TRecord Row(int index) const;
    // The current row as shown; empty when none.
    TRecord Current() const;

    bool Editing() const { return edit_.has_value(); }
    // Appends a new bug with the defaults and makes it the current, edited row.
    void Append();
    // Changes a field of the current row (into edit first); an empty text is null.
    void SetField(const std::string& column, const TFieldValue& value);
    // Writes the edited row; throws TDataError (the row stays in edit) when it
    // is refused. Answers the (column, value) pairs newly learned.
    std::vector<std::pair<std::string, std::string>> Post();
    void Cancel();
    // Deletes the current row (a pending new row is just dropped).
    void DeleteCurrent();

    // The current row's attachment paths.
    std::vector<std::string> Attachments() const;
    // Adds a path (once) and posts; throws std::invalid_argument for a path
    // with a line break. Answers false when it was there already.
    bool Attach(const std::string& path);
    // Removes a path and posts; the file itself is never touched.
    bool Detach(const std::string& path);

  private:
    struct TEdit {
        std::optional<std::int64_t> RowId;  // none for a new row
        TRecord Row;
    };
    void setAttachments(const std::vector<std::string>& paths);

    TWK_Data& data_;
    TBugList list_;
    std::int32_t project_;
    int current_ = -1;
    std::optional<TEdit> edit_;
    bool appended_ = false;  // the new row shows after the stored ones
};
