/*
 * Builds the panel that shows one project row and reports edits by column. Each control carries
 * its column name in a dynamic property taken from the binding tables, and both the control
 * lookups and the signals read that property. Line edits report on editingFinished only when
 * modified, check boxes and combo boxes report on user clicks or choices, and the memo reports
 * when it loses focus. ShowRow refills every control through calls that emit none of these signals
 * and clears the modified flags, so refilling reports no edit.
 */
#include "ui/database/ProjectSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <span>

namespace {

// A control of the panel and the column it stands for.
struct TBinding {
    // Column is the record column and the value of the control's property; Name is the control's
    // object name.
    const char* Column;
    const char* Name;
};

// The edits with a label of their own ("Label" + the same number).
constexpr TBinding kLabelledEdits[] = {
    {"Project", "DBEdit1"},    {"ProjectFile", "DBEdit2"},  {"Columns", "DBEdit3"},
    {"IndentSize", "DBEdit4"}, {"CompilerSyms", "DBEdit5"},
};
// The edits in the "String datamodules" group, explained by their hints.
constexpr TBinding kModuleEdits[] = {
    {"DataModSpecific", "DBEdit6"},
    {"DataModShared", "DBEdit7"},
};
// Laid out two to a row by position; the 13 boxes take positions 0 to 12, so the combo boxes that
// follow land at (6,1) and (7,0).
constexpr TBinding kCheckBoxes[] = {
    {"AddBeginEnd", "DBCheckBox1"},     {"RenameIDs", "DBCheckBox2"},
    {"CommentBeginEnd", "DBCheckBox3"}, {"CommentLeft", "DBCheckBox4"},
    {"ArrangeDecls", "DBCheckBox5"},    {"LabelSeparate", "DBCheckBox6"},
    {"LabelUnindent", "DBCheckBox7"},   {"KeepEmptyLines", "DBCheckBox8"},
    {"EmptyStatements", "DBCheckBox9"}, {"Header", "DBCheckBox10"},
    {"FuncInfo", "DBCheckBox11"},       {"FHeader", "DBCheckBox12"},
    {"Copyright", "DBCheckBox13"},
};

// The dynamic property through which edit, checkBox and the signals find a control's column.
constexpr char kColumnProperty[] = "column";

QString columnOf(const QObject* control) {
    return control->property(kColumnProperty).toString();
}

// Integers show in decimal and strings as they are; any other alternative of the value shows as
// empty.
QString displayText(const TRecord& row, const char* column) {
    const TFieldValue& value = row.value(column);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return QString::number(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
    return {};
}

QLabel* label(QWidget* parent, const QString& name, QWidget* buddy) {
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    made->setBuddy(buddy);
    return made;
}

}  // namespace

TProjectSettingsPanel::TProjectSettingsPanel(QWidget* parent)
    : QWidget(parent),
      LBFormat(new QComboBox(this)),
      LBCase(new QComboBox(this)),
      DBMemo1(new QPlainTextEdit(this)) {
    setObjectName("PanelSettings");
    const auto makeEdit = [this](const TBinding& binding) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(binding.Name);
        edit->setProperty(kColumnProperty, binding.Column);
        // Room for a name or a short path in either language, however long
        // the captions beside the fields are.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 28);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // editingFinished also fires on Enter and on focus loss without a change; the modified
            // check stops those from posting, and clearing it first stops a second post for the
            // same edit.
            if (!edit->isModified()) return;
            edit->setModified(false);
            emit textEdited(columnOf(edit), edit->text());
        });
        return edit;
    };
    auto* fields = new QGridLayout;
    int row = 0;
    for (const TBinding& binding : kLabelledEdits) {
        QLineEdit* edit = makeEdit(binding);
        // Strips "DBEdit", so "DBEdit3" gives "3" and the label is "Label3".
        const QString number = QString::fromLatin1(binding.Name).mid(6);
        fields->addWidget(label(this, "Label" + number, edit), row, 0);
        fields->addWidget(edit, row++, 1);
    }
    // The property is already set here, so edit() finds this field; the filter catches its double
    // clicks.
    edit("ProjectFile")->installEventFilter(this);
    auto* modules = new QGroupBox(this);
    modules->setObjectName("GroupBox1");
    auto* moduleLayout = new QVBoxLayout(modules);
    for (const TBinding& binding : kModuleEdits)
        moduleLayout->addWidget(makeEdit(binding));
    fields->addWidget(modules, row++, 0, 1, 2);

    auto* flags = new QGridLayout;
    int position = 0;
    for (const TBinding& binding : kCheckBoxes) {
        auto* box = new QCheckBox(this);
        box->setObjectName(binding.Name);
        box->setProperty(kColumnProperty, binding.Column);
        connect(box, &QCheckBox::clicked, this,
                [this, box](bool checked) { emit valueChosen(columnOf(box), checked ? 1 : 0); });
        flags->addWidget(box, position / 2, position % 2);
        ++position;
    }
    LBFormat->setObjectName("LBFormat");
    LBCase->setObjectName("LBCase");
    // The combo boxes report the chosen item index as the column value.
    for (auto [list, column] : {std::pair{LBFormat, "FormatStyle"}, {LBCase, "PasWordStyle"}}) {
        flags->addWidget(list, position / 2, position % 2);
        ++position;
        connect(list, &QComboBox::activated, this,
                [this, column](int index) { emit valueChosen(column, index); });
    }

    DBMemo1->setObjectName("DBMemo1");
    DBMemo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Filtered so that the memo's text is posted when it loses focus.
    DBMemo1->installEventFilter(this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(fields, 1);
    columns->addLayout(flags, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(columns);
    layout->addWidget(label(this, "Label8", DBMemo1));
    layout->addWidget(DBMemo1);
    // Starts empty and disabled until a row is shown.
    ShowRow(nullptr);
}

// A linear search over the child edits, giving nullptr when no edit has the column; ShowRow asks
// only for columns from the tables, all of which have an edit.
QLineEdit* TProjectSettingsPanel::edit(const std::string& column) const {
    for (QLineEdit* each : findChildren<QLineEdit*>())
        if (columnOf(each).toStdString() == column) return each;
    return nullptr;
}

QCheckBox* TProjectSettingsPanel::checkBox(const std::string& column) const {
    for (QCheckBox* each : findChildren<QCheckBox*>())
        if (columnOf(each).toStdString() == column) return each;
    return nullptr;
}

void TProjectSettingsPanel::ShowRow(const TRecord* row) {
    const TRecord empty;
    // A null row is shown as an empty record, so every control is cleared.
    const TRecord& shown = row ? *row : empty;
    setEnabled(row != nullptr);
    for (const std::span<const TBinding> bindings :
         {std::span<const TBinding>(kLabelledEdits), std::span<const TBinding>(kModuleEdits)}) {
        for (const TBinding& binding : bindings) {
            QLineEdit* each = edit(binding.Column);
            each->setText(displayText(shown, binding.Column));
            each->setModified(false);
        }
    }
    for (const TBinding& binding : kCheckBoxes)
        checkBox(binding.Column)->setChecked(shown.boolean(binding.Column).value_or(false));
    DBMemo1->setPlainText(displayText(shown, "CopyrightText"));
    DBMemo1->document()->setModified(false);
    showIndex(LBFormat, shown, "FormatStyle");
    showIndex(LBCase, shown, "PasWordStyle");
}

void TProjectSettingsPanel::showIndex(QComboBox* list, const TRecord& row, const char* column) {
    // A missing or out-of-range value shows no item; for example, 5 in a list of 3 items gives -1.
    const std::int64_t value = row.integer(column).value_or(-1);
    list->setCurrentIndex(value >= 0 && value < list->count() ? static_cast<int>(value) : -1);
}

void TProjectSettingsPanel::SetTexts(const QStringList& formats, const QStringList& cases,
                                     const std::vector<std::pair<std::string, QString>>& hints) {
    // clear() resets the index, so the previous index is restored after refilling, keeping the
    // shown choice across a language switch; setting it in code does not emit activated, so
    // nothing is posted.
    for (auto [list, texts] : {std::pair{LBFormat, &formats}, {LBCase, &cases}}) {
        const int index = list->currentIndex();
        list->clear();
        list->addItems(*texts);
        list->setCurrentIndex(index);
    }
    // A hint for a column without an edit is ignored.
    for (const auto& [column, hint] : hints)
        if (QLineEdit* each = edit(column)) each->setToolTip(hint);
}

bool TProjectSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The memo posts on focus loss only after a change, and clears the flag so it does not post
    // the same text again.
    if (watched == DBMemo1 && event->type() == QEvent::FocusOut &&
        DBMemo1->document()->isModified()) {
        DBMemo1->document()->setModified(false);
        emit textEdited("CopyrightText", DBMemo1->toPlainText());
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == edit("ProjectFile")) {
        emit projectFileDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
