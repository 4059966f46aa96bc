/*
 * Keeps the bug window's editing state on top of a TBugList: the index of the current row, an
 * optional pending edit (the stored row id, if any, plus the changed record), and a flag for an
 * appended row that is not stored yet and shows after the stored ones. SetField opens the edit
 * from the current row. Post writes it through the list as an update or an insert, teaches
 * non-blank pick-list values to TLookupValues, then rereads the list and finds the written row
 * again by its row id. Attachment changes are stored as newline-joined paths and posted at once.
 */
#include "database/BugEditor.h"

#include <algorithm>
#include <array>

#include "database/BugsTable.h"
#include "database/LookupValues.h"
#include "database/WK_Data.h"

namespace {
// The bug columns whose typed values become pick-list values.
constexpr std::array<const char*, 6> LearnedColumns{"Status",     "Severity", "Area",
                                                    "ReportedBy", "FixedBy",  "VerifiedBy"};

// Empty or whitespace-only text counts as blank, and Post never learns such a value.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Splits on '\n', drops a trailing '\r' from each line and skips empty lines, so "a\r\n\nb" gives
// {"a", "b"}. An empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
}  // namespace

// SetProject sets project_ again, installs the project's default filter and reads the rows, so the
// editor starts on the first row when the project has bugs.
TBugEditor::TBugEditor(TWK_Data& data, std::int32_t projectID)
    : data_(data), list_(data), project_(projectID) {
    SetProject(projectID);
}

void TBugEditor::SetProject(std::int32_t projectID) {
    project_ = projectID;
    list_.UseDefaultFilter(projectID);
    Refresh();
}

// The current row's id is taken before rereading because indexes can shift. For example, if
// current index 3 holds RowId 42 and row 42 moves to index 1, current becomes 1. If it no longer
// shows, current falls back to the first row, or to -1 when the list is empty.
void TBugEditor::Refresh() {
    const std::optional<std::int64_t> keep =
        current_ >= 0 && current_ < static_cast<int>(list_.Rows().size())
            ? std::optional<std::int64_t>(list_.Rows()[static_cast<std::size_t>(current_)].RowId)
            : std::nullopt;
    list_.Refresh();
    const auto index = keep ? list_.IndexOf(*keep) : std::nullopt;
    // A pending appended row stays current at the index one past the stored rows.
    if (appended_)
        current_ = static_cast<int>(list_.Rows().size());
    else if (index)
        current_ = static_cast<int>(*index);
    else
        current_ = list_.Rows().empty() ? -1 : 0;
}

// A pending appended row counts as one extra row after the stored ones.
int TBugEditor::RowCount() const {
    return static_cast<int>(list_.Rows().size()) + (appended_ ? 1 : 0);
}

void TBugEditor::SetCurrent(int index) {
    if (index == current_) return;
    // If Post throws, the function leaves before current_ changes, so the edit and the current row
    // stay as they were.
    if (edit_) Post();
    if (index >= 0 && index < RowCount()) current_ = index;
}

// The edited row answers its pending record. This covers the appended row too, whose index lies
// past the stored rows. Any other out-of-range index gives an empty record.
TRecord TBugEditor::Row(int index) const {
    if (edit_ && index == current_) return edit_->Row;
    if (index < 0 || index >= static_cast<int>(list_.Rows().size())) return {};
    return list_.Rows()[static_cast<std::size_t>(index)].Row;
}

TRecord TBugEditor::Current() const {
    return Row(current_);
}

// Any pending edit is posted first. The new edit has no row id, so the next Post inserts it.
// current_ becomes the stored row count, which is the appended row's index.
void TBugEditor::Append() {
    if (edit_) Post();
    edit_ = TEdit{std::nullopt, TBugsTable(data_).NewBugRow(project_, project_)};
    appended_ = true;
    current_ = static_cast<int>(list_.Rows().size());
}

void TBugEditor::SetField(const std::string& column, const TFieldValue& value) {
    if (current_ < 0) return;
    // The first change copies the current stored row together with its row id. An appended row
    // already has an edit, so this indexing never runs past the stored rows.
    if (!edit_) edit_ = TEdit{list_.Rows()[static_cast<std::size_t>(current_)].RowId, Current()};
    const auto* text = std::get_if<std::string>(&value);
    // Both an empty variant and an empty string store null; every other value is set as given.
    if (std::holds_alternative<std::monostate>(value) || (text && text->empty()))
        edit_->Row.setNull(column);
    else
        edit_->Row.set(column, value);
}

std::vector<std::pair<std::string, std::string>> TBugEditor::Post() {
    if (!edit_) return {};
    std::int64_t rowId = 0;
    // If Update or Insert throws, nothing below runs: edit_ and appended_ are kept, so the change
    // is not lost.
    if (edit_->RowId) {
        list_.Update(*edit_->RowId, edit_->Row);
        rowId = *edit_->RowId;
    } else {
        rowId = list_.Insert(edit_->Row);
    }
    std::vector<std::pair<std::string, std::string>> learned;
    TLookupValues lookup(data_);
    for (const char* column : LearnedColumns) {
        const std::string value = edit_->Row.textOr(column);
        // Only values for which Learn answers true are reported, each paired with its own column.
        if (!IsBlank(value) && lookup.Learn(column, value, project_))
            learned.emplace_back(column, value);
    }
    // The edit is dropped before rereading so that Row shows the stored values. If the written row
    // fails the filter, current moves to the first row, or to -1.
    edit_.reset();
    appended_ = false;
    list_.Refresh();
    const auto index = list_.IndexOf(rowId);
    current_ = index ? static_cast<int>(*index) : (list_.Rows().empty() ? -1 : 0);
    return learned;
}

// Dropping an appended row moves current to the last stored row. For an existing row, current
// stays and its stored values show again.
void TBugEditor::Cancel() {
    edit_.reset();
    if (appended_) {
        appended_ = false;
        current_ = list_.Rows().empty() ? -1 : static_cast<int>(list_.Rows().size()) - 1;
    }
}

void TBugEditor::DeleteCurrent() {
    if (current_ < 0) return;
    // A pending appended row is only cancelled; nothing is deleted from the table.
    if (appended_) return Cancel();
    const std::int64_t rowId = list_.Rows()[static_cast<std::size_t>(current_)].RowId;
    edit_.reset();
    list_.Remove(rowId);
    list_.Refresh();
    // Clamps to the new last row. For example, deleting index 4 of 5 rows leaves 4 rows with
    // current 3. An emptied list gives -1.
    current_ = std::min(current_, static_cast<int>(list_.Rows().size()) - 1);
}

std::vector<std::string> TBugEditor::Attachments() const {
    return SplitLines(Current().textOr("Attachments"));
}

// Joins the paths with '\n' and no trailing break. An empty list yields "", which SetField stores
// as null. The change is posted immediately.
void TBugEditor::setAttachments(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "" : "\n") + path;
    SetField("Attachments", text);
    Post();
}

bool TBugEditor::Attach(const std::string& path) {
    // This check comes before any change, because such a path would read back as two separate
    // lines.
    if (path.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("A file name with a line break cannot be attached.");
    std::vector<std::string> paths = Attachments();
    // An empty path, no current row, or a path already listed answers false without posting.
    if (path.empty() || current_ < 0 || std::find(paths.begin(), paths.end(), path) != paths.end())
        return false;
    paths.push_back(path);
    setAttachments(paths);
    return true;
}

// Removes the first matching path only. A path that is not listed answers false and posts nothing.
bool TBugEditor::Detach(const std::string& path) {
    std::vector<std::string> paths = Attachments();
    const auto found = std::find(paths.begin(), paths.end(), path);
    if (found == paths.end()) return false;
    paths.erase(found);
    setAttachments(paths);
    return true;
}
