/*
 * Shows TBugEditor's rows as a table whose columns are the field names in fields_. data() reads
 * each cell from editor_.Row. setData() converts the typed text to the field's kind and writes it
 * through editor_.SetField, but only on the editor's current row. TPickListDelegate looks the
 * column's field up in its Lists and offers an editable combo box for the fields found there, and
 * the default editor for all others.
 */
#include "ui/database/BugGridModel.h"

#include <QComboBox>
#include <QDate>

#include "database/BugEditor.h"

namespace {
// A field counts as a date when its name ends in "Date", as "ReportedDate" or "FixedDate" do.
bool IsDateField(const QString& field) {
    return field.endsWith("Date");
}
}  // namespace

void AddPickValue(QStringList& list, const QString& value) {
    // Blank or whitespace-only values are skipped, and the case-insensitive check keeps "open" out
    // of a list that already holds "Open", so the first spelling added stays.
    if (!value.trimmed().isEmpty() && !list.contains(value, Qt::CaseInsensitive))
        list.append(value);
}

TBugGridModel::TBugGridModel(TBugEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor), fields_(DefaultFields()) {}

QStringList TBugGridModel::DefaultFields() {
    return {"Description", "Area", "Status", "Priority", "Severity", "ReportedDate", "ReportedBy"};
}

void TBugGridModel::SetFields(const QStringList& fields) {
    // A full reset rather than column inserts, since the column set and its order may change
    // wholesale.
    beginResetModel();
    fields_ = fields;
    endResetModel();
}

void TBugGridModel::SetTitles(const QHash<QString, QString>& titles) {
    titles_ = titles;
    // Guarded because with no fields the last section would be -1.
    if (!fields_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TBugGridModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TBugGridModel::RowChanged(int row) {
    // Rows out of range, such as -1 while there is no current row, are ignored.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TBugGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : editor_.RowCount();
}

int TBugGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TBugGridModel::data(const QModelIndex& index, int role) const {
    // A cell's whole text is its tooltip, for texts wider than their column.
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    const QString& field = fields_.at(index.column());
    const TRecord row = editor_.Row(index.row());
    // The row is copied per call. An int64 value is returned as a number; text is returned as
    // text, except that a date field shows only its first 10 characters, so the "YYYY-MM-DD
    // 00:00:00" that setData writes shows as "YYYY-MM-DD".
    const TFieldValue& value = row.value(field.toStdString());
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return QVariant::fromValue(static_cast<qlonglong>(*number));
    if (const auto* text = std::get_if<std::string>(&value)) {
        const QString shown = QString::fromStdString(*text);
        return IsDateField(field) ? shown.left(10) : shown;
    }
    // Any other alternative held by the value gives an empty QVariant, so the cell shows blank.
    return {};
}

bool TBugGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString& field = fields_.at(index.column());
    // An unchanged value returns false before anything touches the editor, so leaving a cell as it
    // was does not put the row into edit.
    if (data(index, Qt::EditRole) == value) return false;
    TFieldValue stored;
    // These two fields must parse as whole numbers: "3" is stored as 3, while "three" rejects the
    // edit.
    if (field == "Priority" || field == "ProjectID") {
        bool ok = false;
        const qlonglong number = value.toString().toLongLong(&ok);
        if (!ok) return false;
        stored = std::int64_t{number};
    } else if (IsDateField(field)) {
        // The trimmed text must be an ISO date. Empty text clears the field to "", a valid date is
        // stored with " 00:00:00" appended, and anything else rejects the edit.
        const QDate date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
        if (!date.isValid() && !value.toString().trimmed().isEmpty()) return false;
        stored = date.isValid() ? date.toString(Qt::ISODate).toStdString() + " 00:00:00" : "";
    } else {
        stored = value.toString().toStdString();
    }
    // Only the editor's current row can be written; an edit on any other row is refused after
    // conversion.
    if (index.row() != editor_.CurrentIndex()) return false;
    editor_.SetField(field.toStdString(), stored);
    emit dataChanged(index, index);
    // Lets the window refresh its controls and post buttons from the new value.
    emit edited(field);
    return true;
}

Qt::ItemFlags TBugGridModel::flags(const QModelIndex& index) const {
    // Every cell is editable; whether the write is accepted is decided in setData.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant TBugGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= fields_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A field without a title shows its own name.
    return titles_.value(fields_.at(section), fields_.at(section));
}

TPickListDelegate::TPickListDelegate(const TBugGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* TPickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // value() gives an empty name for a column out of range, which no list holds, so the default
    // editor is used.
    const QString field = model_.Fields().value(index.column());
    if (!Lists.contains(field)) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName("PickList" + field);
    combo->setEditable(true);
    combo->addItems(Lists.value(field));
    return combo;
}

void TPickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Text is set and read as free text, so a typed value that is not in the list is still
    // accepted.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TPickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText());
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}
