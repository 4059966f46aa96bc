/*
 * The bug database window: a toolbar, a grid (TBugGridModel over a TBugEditor) and tab pages that
 * edit the current bug's fields, memos and attachments. Every control writes through setField into
 * the editor, which then counts as editing; each page's post and cancel buttons follow
 * editor_->Editing(). Moving to another row, adding, sorting, filtering, searching, reporting and
 * quitting first post the pending change through postPending, and a failed post keeps the user
 * where they were. UpdateCaption re-reads the rows and resyncs the grid and the controls, while
 * showing_ makes control signals be ignored as the controls are filled. Column order and widths,
 * and the last filter's name, persist under the "Bugs" settings key.
 */
#include "ui/database/BugsWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "database/BugEditor.h"
#include "database/DataError.h"
#include "database/LookupValues.h"
#include "database/SavedFilters.h"
#include "database/WK_Data.h"
#include "engine/Trace.h"
#include "platform/QSettingsStore.h"
#include "shell/core/FormTexts.h"
#include "shell/core/Language.h"
#include "ui/database/BugGridModel.h"
#include "ui/database/FilterManager.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"
#include "ui/kit/NamedWidget.h"

namespace {

constexpr const char* kSettingsKey = "Bugs";
// The widest column a stored layout may ask for.
constexpr std::int64_t kMaxColumnWidth = 10000;
// The pages after "Bug Properties" and the columns whose content marks their tab.
constexpr const char* kMarkedColumns[] = {"Report", "Steps", "Solution", "Attachments"};

// Editable with NoInsert: typed text becomes the current text but is not added to the list.
QComboBox* dropDown(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(18);
    return combo;
}

// A date field that shows empty while the field is null.
QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // The minimum date serves as the null marker: the special value text shows it as blank, and
    // the date handler writes it back as empty text.
    picker->setMinimumDate(QDate(1899, 12, 30));
    picker->setSpecialValueText(" ");
    return picker;
}

// Dates follow the program's language, not only the system's.
void ShowDatesInLanguage(const std::initializer_list<QDateEdit*>& pickers) {
    const QLocale locale = LanguageLocale();
    for (QDateEdit* picker : pickers) {
        picker->setLocale(locale);
        // Uses the short date format of the program's language locale.
        picker->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
    }
}

// The icon of the file's MIME type (judged by its name), else the style's file icon.
QIcon IconFor(const QString& path, const QStyle* style) {
    // MatchExtension judges by the name alone, without reading the file. The icon falls back from
    // the type's own icon to its generic icon, then to the style's file icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(
        type.iconName(),
        QIcon::fromTheme(type.genericIconName(), style->standardIcon(QStyle::SP_FileIcon)));
}

QString Text(const TRecord& row, const char* column) {
    return QString::fromStdString(row.textOr(column));
}

}  // namespace

TFrmDBBugs::TFrmDBBugs(QWidget* owner, TWK_Data& data, TBugWindowHost host)
    : TFrmChildWin(owner, "TFrmDBBugs"),
      BtnQuit(Named(new QPushButton(this), "BtnQuit")),
      BtnAdd(Named(new QPushButton(this), "BtnAdd")),
      BtnRemove(Named(new QPushButton(this), "BtnRemove")),
      ToolButton8(Named(new QPushButton(this), "ToolButton8")),
      ToolButton1(Named(new QPushButton(this), "ToolButton1")),
      StoredFilterBtn(Named(new QPushButton(this), "StoredFilterBtn")),
      BtnSearch(Named(new QPushButton(this), "BtnSearch")),
      ToolButton3(Named(new QPushButton(this), "ToolButton3")),
      ToolButton2(Named(new QPushButton(this), "ToolButton2")),
      BugGrid(new QTableView(this)),
      data_(data),
      host_(std::move(host)),
      editor_(std::make_unique<TBugEditor>(
          data, host_.CurrentProjectID ? host_.CurrentProjectID() : -1)) {
    NoteLastAction("TFrmDBBugs.FormCreate");
    Model = new TBugGridModel(*editor_, this);
    auto* tools = new QHBoxLayout;
    for (QPushButton* each : {BtnQuit, BtnAdd, BtnRemove, ToolButton8, ToolButton1, StoredFilterBtn,
                              BtnSearch, ToolButton3, ToolButton2})
        tools->addWidget(each);
    tools->addStretch();
    BugGrid->setObjectName("BugGrid");
    BugGrid->setModel(Model);
    // The grid owns the delegate; ReadLookups, PickList and learned cast itemDelegate() back to
    // TPickListDelegate, so the delegate must stay of that type.
    BugGrid->setItemDelegate(new TPickListDelegate(*Model, BugGrid));
    BugGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BugGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    BugGrid->horizontalHeader()->setSectionsClickable(true);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    // The tab order matters: index 0 is the properties page, 1 to 3 are the memos and 4 is the
    // attachments page. updateTabImages and the "@pages" texts rely on that order.
    PageControl->addTab(makePropertiesPage(), {});
    PageControl->addTab(makeMemoPage(MReport, "MReport", "Report"), {});
    PageControl->addTab(makeMemoPage(MSteps, "MSteps", "Steps"), {});
    PageControl->addTab(makeMemoPage(MSolution, "MSolution", "Solution"), {});
    PageControl->addTab(makeAttachmentsPage(), {});
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(BugGrid);
    splitter->addWidget(PageControl);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter);
    setMinimumSize(640, 428);
    resize(820, 600);

    // texts_ must exist before applyTexts, which also calls UpdateCaption.
    texts_ = new TFormTexts(this, objectName());
    applyTexts();
    connect(texts_, &TFormTexts::retranslated, this, &TFrmDBBugs::applyTexts);
    connectControls();
    // The stored column layout and the remembered filter are applied before ReadLookups and the
    // final UpdateCaption, so the first shown read uses them.
    restoreLayout();
    loadRememberedFilter();
    new TFrmSize(this);
    ReadLookups();
    UpdateCaption();
}

TFrmDBBugs::~TFrmDBBugs() {
    // The column layout is written back when the window is destroyed.
    saveLayout();
}

QWidget* TFrmDBBugs::makePropertiesPage() {
    auto* page = new QWidget(this);
    CBArea = dropDown(page, "CBArea");
    EReportedIn = new QLineEdit(page);
    EReportedIn->setObjectName("EReportedIn");
    EFixedIn = new QLineEdit(page);
    EFixedIn->setObjectName("EFixedIn");
    CBReportedBy = dropDown(page, "CBReportedBy");
    CBFixedBy = dropDown(page, "CBFixedBy");
    CBVerifiedBy = dropDown(page, "CBVerifiedBy");
    DTReported = datePicker(page, "DTReported");
    DTFixed = datePicker(page, "DTFixed");
    DTVerified = datePicker(page, "DTVerified");
    // Each label is the buddy of its control, so its mnemonic moves focus there.
    const auto label = [page](const char* name, QWidget* buddy) {
        auto* made = new QLabel(page);
        made->setObjectName(name);
        made->setBuddy(buddy);
        return made;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(label("LArea", CBArea), 0, 0);
    grid->addWidget(CBArea, 0, 1, 1, 3);
    grid->addWidget(label("LReportedIn", EReportedIn), 1, 0);
    grid->addWidget(EReportedIn, 1, 1);
    grid->addWidget(label("LReportedBy", CBReportedBy), 1, 2);
    grid->addWidget(CBReportedBy, 1, 3);
    grid->addWidget(DTReported, 1, 4);
    grid->addWidget(label("LFixedIn", EFixedIn), 2, 0);
    grid->addWidget(EFixedIn, 2, 1);
    grid->addWidget(label("LFixedBy", CBFixedBy), 2, 2);
    grid->addWidget(CBFixedBy, 2, 3);
    grid->addWidget(DTFixed, 2, 4);
    grid->addWidget(label("LVerifiedBy", CBVerifiedBy), 3, 2);
    grid->addWidget(CBVerifiedBy, 3, 3);
    grid->addWidget(DTVerified, 3, 4);
    grid->setRowStretch(4, 1);
    auto* row = new QHBoxLayout(page);
    row->addLayout(grid, 1);
    addPostCancel(page, row);
    return page;
}

QWidget* TFrmDBBugs::makeMemoPage(QPlainTextEdit*& memo, const char* name, const char* column) {
    auto* page = new QWidget(this);
    // memo is a reference to the member pointer, so this assignment sets MReport, MSteps or
    // MSolution.
    memo = new QPlainTextEdit(page);
    memo->setObjectName(name);
    auto* row = new QHBoxLayout(page);
    row->addWidget(memo, 1);
    addPostCancel(page, row);
    // The lambda captures a copy of the pointer rather than the reference parameter. Each text
    // change goes through setField, which ignores it while showing_ is set.
    QPlainTextEdit* edited = memo;
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, edited, column] { setField(column, edited->toPlainText()); });
    return page;
}

QWidget* TFrmDBBugs::makeAttachmentsPage() {
    auto* page = new QWidget(this);
    auto* attach = Named(new QPushButton(page), "BtnAttachFile");
    auto* open = Named(new QPushButton(page), "BtnOpenAttach");
    auto* remove = Named(new QPushButton(page), "BtnRemoveAttach");
    attach->setIcon(QIcon::fromTheme("list-add", style()->standardIcon(QStyle::SP_FileIcon)));
    open->setIcon(
        QIcon::fromTheme("document-open", style()->standardIcon(QStyle::SP_DialogOpenButton)));
    remove->setIcon(QIcon::fromTheme("list-remove", style()->standardIcon(QStyle::SP_TrashIcon)));
    LVFiles = new QListWidget(page);
    LVFiles->setObjectName("LVFiles");
    // Icon view sorted by file name; the full path is kept in each item's user data by
    // showCurrentRow.
    LVFiles->setViewMode(QListView::IconMode);
    LVFiles->setIconSize(QSize(32, 32));
    LVFiles->setSortingEnabled(true);
    LVFiles->setWordWrap(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {attach, open, remove})
        buttons->addWidget(each);
    buttons->addStretch();
    auto* row = new QHBoxLayout(page);
    row->addLayout(buttons);
    row->addWidget(LVFiles, 1);
    addPostCancel(page, row);
    connect(attach, &QPushButton::clicked, this, &TFrmDBBugs::BtnAttachFileClick);
    connect(open, &QPushButton::clicked, this, &TFrmDBBugs::BtnOpenAttachClick);
    connect(remove, &QPushButton::clicked, this, &TFrmDBBugs::BtnRemoveAttachClick);
    connect(LVFiles, &QListWidget::itemDoubleClicked, this, &TFrmDBBugs::BtnOpenAttachClick);
    return page;
}

void TFrmDBBugs::addPostCancel(QWidget* page, QBoxLayout* layout) {
    auto* post = new QPushButton(page);
    // Names are numbered by creation order: the properties page gets BtnPost1 and BtnCancel1, and
    // the attachments page, created fifth, gets BtnPost5 and BtnCancel5.
    post->setObjectName(QString("BtnPost%1").arg(PostButtons.size() + 1));
    auto* cancel = new QPushButton(page);
    cancel->setObjectName(QString("BtnCancel%1").arg(CancelButtons.size() + 1));
    PostButtons.append(post);
    CancelButtons.append(cancel);
    auto* column = new QVBoxLayout;
    column->addWidget(post);
    column->addWidget(cancel);
    column->addStretch();
    layout->addLayout(column);
    connect(post, &QPushButton::clicked, this, &TFrmDBBugs::BtnPostClk);
    connect(cancel, &QPushButton::clicked, this, &TFrmDBBugs::BitBtn2Click);
}

void TFrmDBBugs::connectControls() {
    connect(BtnQuit, &QPushButton::clicked, this, &TFrmDBBugs::BtnQuitClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmDBBugs::BtnAddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TFrmDBBugs::BtnRemoveClick);
    connect(ToolButton8, &QPushButton::clicked, this, [this] {
        NoteLastAction("TFrmDBBugs.ToolButton8Click");
        BugGrid->setFocus();
        // Selects the editor's current row, or row 0 while there is none (-1).
        if (Model->rowCount() > 0)
            BugGrid->setCurrentIndex(Model->index(std::max(0, editor_->CurrentIndex()), 0));
    });
    connect(ToolButton1, &QPushButton::clicked, this, [this] {
        PageControl->setCurrentIndex(0);
        CBArea->setFocus();
    });
    connect(StoredFilterBtn, &QPushButton::clicked, this, &TFrmDBBugs::StoredFilterBtnClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmDBBugs::BtnSearchClick);
    connect(ToolButton3, &QPushButton::clicked, this, &TFrmDBBugs::ToolButton3Click);
    connect(ToolButton2, &QPushButton::clicked, this, [this] { ShowHelp(this, "file_bugs"); });
    connect(BugGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmDBBugs::BugGridTitleClick);
    connect(BugGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The change is ignored while controls are being filled and when the grid is
                // already on the editor's row. If the pending post fails, the grid goes back to
                // the previous row with its signals blocked, so this handler does not run again.
                if (showing_ || !current.isValid() || current.row() == editor_->CurrentIndex())
                    return;
                if (!postPending()) {
                    const QSignalBlocker block(BugGrid->selectionModel());
                    BugGrid->setCurrentIndex(previous);
                    return;
                }
                editor_->SetCurrent(current.row());
                showCurrentRow();
            });
    // After an edit in a grid cell, the controls and the post buttons follow the new value.
    connect(Model, &TBugGridModel::edited, this, [this] {
        showCurrentRow();
        updatePostButtons();
    });
    const auto text = [this](QComboBox* combo, const char* column) {
        // currentTextChanged also fires when code sets the text; setField ignores those calls
        // while showing_ is set, and refills block the combo's signals.
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, column](const QString& value) { setField(column, value); });
    };
    text(CBArea, "Area");
    text(CBReportedBy, "ReportedBy");
    text(CBFixedBy, "FixedBy");
    text(CBVerifiedBy, "VerifiedBy");
    // textEdited fires only for the user's typing, not for setText in showCurrentRow.
    connect(EReportedIn, &QLineEdit::textEdited, this,
            [this](const QString& value) { setField("ReportedInVersion", value); });
    connect(EFixedIn, &QLineEdit::textEdited, this,
            [this](const QString& value) { setField("FixedInVersion", value); });
    const auto date = [this](QDateEdit* picker, const char* column) {
        connect(picker, &QDateEdit::dateChanged, this, [this, picker, column](const QDate& day) {
            // The minimum date clears the field; any other day is stored as its ISO form plus "
            // 00:00:00", the same form the grid writes.
            setField(column, day == picker->minimumDate()
                                 ? QString()
                                 : day.toString(Qt::ISODate) + " 00:00:00");
        });
    };
    date(DTReported, "ReportedDate");
    date(DTFixed, "FixedDate");
    date(DTVerified, "VerifiedDate");
}

void TFrmDBBugs::setField(const char* column, const QString& text) {
    // No edit starts while controls are being filled, while there is no current row, or when the
    // text already matches the record. After a write the grid row is repainted and the buttons and
    // tab markers are updated.
    if (showing_ || editor_->CurrentIndex() < 0) return;
    if (Text(editor_->Current(), column) == text) return;
    editor_->SetField(column, text.toStdString());
    Model->RowChanged(editor_->CurrentIndex());
    updatePostButtons();
    updateTabImages();
}

void TFrmDBBugs::showEvent(QShowEvent* event) {
    NoteLastAction("TFrmDBBugs.FormShow");
    // The area list and the caption are refreshed each time the window is shown.
    fillAreaList();
    UpdateCaption();
    TFrmChildWin::showEvent(event);
}

void TFrmDBBugs::fillAreaList() {
    const std::int32_t project = editor_->Project();
    QStringList areas;
    // The project's stored areas, de-duplicated ignoring case, come first. Then each unit caption
    // not starting with '(' is appended with the "@unit" text as prefix, unless that exact entry
    // is already present; this check is case-sensitive.
    for (const std::string& value : TLookupValues(data_).Values("Area", project))
        AddPickValue(areas, QString::fromStdString(value));
    const QString unitPrefix = texts_->GetText("@unit");
    const QStringList units = host_.UnitCaptions ? host_.UnitCaptions() : QStringList();
    for (const QString& unit : units)
        if (!unit.startsWith(u'(') && !areas.contains(unitPrefix + unit))
            areas.append(unitPrefix + unit);
    // The signals stay blocked and the current text is put back, so refilling the list does not
    // write to the record.
    const QSignalBlocker block(CBArea);
    const QString current = CBArea->currentText();
    CBArea->clear();
    CBArea->addItems(areas);
    CBArea->setCurrentText(current);
}

void TFrmDBBugs::ReadLookups() {
    NoteLastAction("TFrmDBBugs.ReadLookups");
    auto* delegate = static_cast<TPickListDelegate*>(BugGrid->itemDelegate());
    delegate->Lists.clear();
    const std::int32_t project = editor_->Project();
    const auto values = [this, project](const char* code) {
        QStringList list;
        for (const std::string& value : TLookupValues(data_).Values(code, project))
            AddPickValue(list, QString::fromStdString(value));
        return list;
    };
    // Only Status, Severity and ReportedBy get a drop-down in the grid; other columns, Area among
    // them, use the default editor.
    delegate->Lists.insert("Status", values("Status"));
    delegate->Lists.insert("Severity", values("Severity"));
    const QStringList people = values("People");
    delegate->Lists.insert("ReportedBy", people);
    // The three people combos share the "People" list and keep the text each one showed.
    for (QComboBox* combo : {CBReportedBy, CBFixedBy, CBVerifiedBy}) {
        const QSignalBlocker block(combo);
        const QString current = combo->currentText();
        combo->clear();
        combo->addItems(people);
        combo->setCurrentText(current);
    }
    fillAreaList();
}

QStringList TFrmDBBugs::PickList(const QString& field) const {
    // Area, FixedBy and VerifiedBy come from their combos, which also hold values learned since
    // the last read. Any other field comes from the delegate's lists, and a field without a list
    // gives an empty list.
    if (field == "Area") {
        QStringList items;
        for (int i = 0; i < CBArea->count(); ++i)
            items.append(CBArea->itemText(i));
        return items;
    }
    const QComboBox* people = field == "FixedBy"      ? CBFixedBy
                              : field == "VerifiedBy" ? CBVerifiedBy
                                                      : nullptr;
    if (people) {
        QStringList items;
        for (int i = 0; i < people->count(); ++i)
            items.append(people->itemText(i));
        return items;
    }
    return static_cast<TPickListDelegate*>(BugGrid->itemDelegate())->Lists.value(field);
}

void TFrmDBBugs::learned(const std::vector<std::pair<std::string, std::string>>& values) {
    auto* delegate = static_cast<TPickListDelegate*>(BugGrid->itemDelegate());
    // Takes each field and value returned by a post and adds the value to the field's grid list,
    // if the field has one. The value also goes to the matching combo when no case-insensitive
    // exact match is there, with the combo's text kept and its signals blocked.
    for (const auto& [column, text] : values) {
        const QString field = QString::fromStdString(column);
        const QString value = QString::fromStdString(text);
        if (delegate->Lists.contains(field)) AddPickValue(delegate->Lists[field], value);
        QComboBox* combo = field == "Area"         ? CBArea
                           : field == "ReportedBy" ? CBReportedBy
                           : field == "FixedBy"    ? CBFixedBy
                           : field == "VerifiedBy" ? CBVerifiedBy
                                                   : nullptr;
        if (combo && combo->findText(value, Qt::MatchFixedString) < 0) {
            const QSignalBlocker block(combo);
            const QString current = combo->currentText();
            combo->addItem(value);
            combo->setCurrentText(current);
        }
    }
}

void TFrmDBBugs::UpdateCaption() {
    const std::int32_t project = host_.CurrentProjectID ? host_.CurrentProjectID() : -1;
    // The rows are re-read, switching project if it changed, only while nothing is being edited,
    // so a pending change is never lost to a refresh.
    if (!editor_->Editing()) {
        if (project != editor_->Project())
            editor_->SetProject(project);
        else
            editor_->Refresh();
    }
    const QString name = host_.CurrentProjectName ? host_.CurrentProjectName() : QString();
    // "%s" in the "@Form" text is replaced by the project name and "%d" by the number of rows.
    setWindowTitle(texts_->GetText("@Form")
                       .replace("%s", name)
                       .replace("%d", QString::number(editor_->RowCount())));
    // Set around the reset and the reselection, so the row-change handler ignores them.
    showing_ = true;
    Model->Reset();
    if (editor_->CurrentIndex() >= 0)
        BugGrid->setCurrentIndex(Model->index(editor_->CurrentIndex(), 0));
    showing_ = false;
    showCurrentRow();
}

void TFrmDBBugs::showCurrentRow() {
    showing_ = true;
    const TRecord row = editor_->Current();
    const bool hasRow = editor_->CurrentIndex() >= 0;
    // With no current row (-1), the pages and Remove are disabled.
    PageControl->setEnabled(hasRow);
    BtnRemove->setEnabled(hasRow);
    const auto setCombo = [&row](QComboBox* combo, const char* column) {
        combo->setCurrentText(Text(row, column));
    };
    setCombo(CBArea, "Area");
    setCombo(CBReportedBy, "ReportedBy");
    setCombo(CBFixedBy, "FixedBy");
    setCombo(CBVerifiedBy, "VerifiedBy");
    EReportedIn->setText(Text(row, "ReportedInVersion"));
    EFixedIn->setText(Text(row, "FixedInVersion"));
    const auto setDate = [&row](QDateEdit* picker, const char* column) {
        const QDate day = QDate::fromString(Text(row, column).left(10), Qt::ISODate);
        picker->setDate(day.isValid() ? day : picker->minimumDate());
    };
    setDate(DTReported, "ReportedDate");
    setDate(DTFixed, "FixedDate");
    setDate(DTVerified, "VerifiedDate");
    const auto setMemo = [&row](QPlainTextEdit* memo, const char* column) {
        // A memo is refilled only when its text differs, so an unchanged memo keeps its cursor.
        if (memo->toPlainText() != Text(row, column)) memo->setPlainText(Text(row, column));
    };
    setMemo(MReport, "Report");
    setMemo(MSteps, "Steps");
    setMemo(MSolution, "Solution");
    LVFiles->clear();
    // The attachment list is rebuilt: each item shows the file name, with the full path in its
    // user data and tooltip.
    for (const std::string& path : editor_->Attachments()) {
        const QString full = QString::fromStdString(path);
        auto* item =
            new QListWidgetItem(IconFor(full, style()), QFileInfo(full).fileName(), LVFiles);
        item->setData(Qt::UserRole, full);
        item->setToolTip(full);
    }
    showing_ = false;
    updatePostButtons();
    updateTabImages();
}

void TFrmDBBugs::updatePostButtons() {
    for (QPushButton* each : PostButtons + CancelButtons)
        each->setEnabled(editor_->Editing());
}

void TFrmDBBugs::updateTabImages() {
    const TRecord row = editor_->Current();
    const QIcon marker = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    // Tab i+1 gets the marker when column kMarkedColumns[i] is not null: i = 0 marks tab 1 for
    // "Report", and i = 3 marks tab 4 for "Attachments".
    for (int i = 0; i < 4; ++i)
        PageControl->setTabIcon(i + 1, row.isNull(kMarkedColumns[i]) ? QIcon() : marker);
}

bool TFrmDBBugs::postPending() {
    // With nothing pending the post counts as done. A TDataError is shown and returns false, so
    // callers stay put. On success, the returned values are learned and the window is refreshed.
    if (!editor_->Editing()) return true;
    try {
        learned(editor_->Post());
    } catch (const TDataError& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
        return false;
    }
    UpdateCaption();
    return true;
}

void TFrmDBBugs::BtnPostClk() {
    postPending();
}

void TFrmDBBugs::BitBtn2Click() {
    // Discards the pending change, then resyncs the grid and the controls from the editor.
    editor_->Cancel();
    UpdateCaption();
}

void TFrmDBBugs::BtnQuitClick() {
    if (postPending()) close();
}

void TFrmDBBugs::BtnAddClick() {
    NoteLastAction("TFrmDBBugs.BtnAdd");
    // The new row is selected while showing_ is set, so the row-change handler does not post or
    // move again.
    if (!postPending()) return;
    editor_->Append();
    showing_ = true;
    Model->Reset();
    BugGrid->setCurrentIndex(Model->index(editor_->CurrentIndex(), 0));
    showing_ = false;
    showCurrentRow();
    BugGrid->setFocus();
    PageControl->setCurrentIndex(0);
}

void TFrmDBBugs::BtnRemoveClick() {
    NoteLastAction("TFrmDBBugs.BtnRemove");
    // Does nothing without a current row, and deletes only after the user confirms.
    if (editor_->CurrentIndex() < 0) return;
    if (!Dialogs().question(this, texts_->GetText("@bugdel1"), texts_->GetText("@bugdel"))) return;
    editor_->DeleteCurrent();
    UpdateCaption();
}

void TFrmDBBugs::BugGridTitleClick(int column) {
    // The sort is chosen first; a column that cannot be sorted ends here. The rows are re-read
    // only after any pending change posts.
    if (!editor_->List().SortByTitle(Model->Fields().value(column).toStdString())) return;
    if (!postPending()) return;
    UpdateCaption();
}

void TFrmDBBugs::StoredFilterBtnClick() {
    if (!postPending()) return;
    TSavedFilters store(host_.FilterFile.toStdString());
    TSelectSaveFilter dialog(this, store.Names());
    const TSelectSaveFilter::TAnswer answer = dialog.Ask();
    const std::string name = dialog.FilterName().toStdString();
    try {
        switch (answer) {
            case TSelectSaveFilter::TAnswer::Load: {
                // The dialog's Names are those left after the user removed entries; saved filters
                // missing from them are deleted from the store.
                std::vector<std::string> gone;
                for (const std::string& saved : store.Names())
                    if (!dialog.Names().contains(QString::fromStdString(saved)))
                        gone.push_back(saved);
                if (!gone.empty()) store.Delete(gone);
                const QString chosen = dialog.SelectedName();
                // Loading changes the filter and remembered name only when a filter was selected.
                if (!chosen.isEmpty()) {
                    editor_->List().UseSavedFilter(store.Load(chosen.toStdString()));
                    TQSettingsStore(kSettingsKey).WriteString("BugsFilter", chosen.toStdString());
                }
                break;
            }
            case TSelectSaveFilter::TAnswer::SaveAs:
                // An existing name is overwritten only after the user confirms.
                if (!store.Contains(name) ||
                    Dialogs().question(this, dialog.windowTitle(),
                                       dialog.OverwriteQuestion(dialog.FilterName()))) {
                    store.Save(name, editor_->List().FilterText());
                    TQSettingsStore(kSettingsKey).WriteString("BugsFilter", name);
                }
                break;
            case TSelectSaveFilter::TAnswer::Define: {
                const auto text = Dialogs().input(
                    this, texts_->GetText("@filtercap"), texts_->GetText("@filterprompt"),
                    QString::fromStdString(editor_->List().FilterText()));
                // Dismissing the input box changes nothing. Blank text drops the saved filter for
                // the project; any other text becomes the filter.
                if (!text) break;
                if (text->trimmed().isEmpty())
                    editor_->List().DropSavedFilter(editor_->Project());
                else
                    editor_->List().UseSavedFilter(text->toStdString());
                TQSettingsStore(kSettingsKey).WriteString("BugsFilter", name);
                break;
            }
            case TSelectSaveFilter::TAnswer::Cancel:
                break;
        }
    } catch (const std::exception& error) {
        Dialogs().error(this, texts_->GetText("@filtercap"), QString::fromStdString(error.what()));
    }
    // Runs on every path, including a failure, so the grid shows whatever filter is now in force.
    UpdateCaption();
}

void TFrmDBBugs::loadRememberedFilter() {
    const auto name = TQSettingsStore(kSettingsKey).ReadString("BugsFilter");
    if (!name) return;
    try {
        // A remembered filter name is loaded from the filter file at start.
        editor_->List().UseSavedFilter(TSavedFilters(host_.FilterFile.toStdString()).Load(*name));
    } catch (const std::exception&) {
        // A remembered filter that is gone or damaged leaves the default filter.
    }
}

void TFrmDBBugs::BtnSearchClick() {
    if (!postPending()) return;
    // The grid's selected column, as the grid shows it; "Description" while
    // no cell is current.
    const QModelIndex current = BugGrid->currentIndex();
    const int column =
        current.isValid()
            ? current.column()
            : std::max<int>(0, static_cast<int>(Model->Fields().indexOf("Description")));
    const QString title = Model->headerData(column, Qt::Horizontal).toString();
    const auto text = Dialogs().input(this, texts_->GetText("@locate"),
                                      texts_->GetText("@locateprompt").arg(title));
    if (!text || text->isEmpty()) return;
    const int count = Model->rowCount();
    // Wraps around, starting after the current row. With 5 rows and current row 3 it tries 4, 0,
    // 1, 2, 3; with no current row it starts at 1. With no rows the loop does not run and
    // "@notfound" is shown.
    for (int step = 1; step <= count; ++step) {
        const int row = (std::max(0, editor_->CurrentIndex()) + step) % count;
        // Compares the displayed text as a case-insensitive prefix, so a date column matches on
        // its date part.
        if (Model->index(row, column).data().toString().startsWith(*text, Qt::CaseInsensitive)) {
            BugGrid->setCurrentIndex(Model->index(row, column));
            return;
        }
    }
    Dialogs().information(this, texts_->GetText("@locate"), texts_->GetText("@notfound"));
}

void TFrmDBBugs::ToolButton3Click() {
    if (!postPending()) return;
    // The report runs only after any pending change has posted.
    if (host_.ShowBugReport) host_.ShowBugReport();
}

void TFrmDBBugs::BtnAttachFileClick() {
    const QString path =
        Dialogs().openFile(this, texts_->GetText("@attachtitle"), {}, texts_->GetText("@anyfile"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    try {
        editor_->Attach(path.toStdString());
    } catch (const std::exception& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
    // Refreshes even after a failure, so the list shows what the editor now holds.
    UpdateCaption();
}

void TFrmDBBugs::BtnOpenAttachClick() {
    NoteLastAction("TFrmDBBugs.BtnOpenAttachClick");
    const QListWidgetItem* item = LVFiles->currentItem();
    if (item && host_.OpenDocument) host_.OpenDocument(item->data(Qt::UserRole).toString());
}

void TFrmDBBugs::BtnRemoveAttachClick() {
    NoteLastAction("TFrmDBBugs.BtnRemoveAttachClick");
    const QListWidgetItem* item = LVFiles->currentItem();
    if (!item) return;
    try {
        // Only a TDataError is shown; the window is refreshed afterwards either way.
        editor_->Detach(item->data(Qt::UserRole).toString().toStdString());
    } catch (const TDataError& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
    UpdateCaption();
}

void TFrmDBBugs::applyTexts() {
    ShowDatesInLanguage({DTReported, DTFixed, DTVerified});
    const QStringList pages = texts_->GetText("@pages").split(u'|');
    for (int i = 0; i < PageControl->count() && i < pages.size(); ++i)
        PageControl->setTabText(i, pages.at(i));
    // Titles are paired with DefaultFields by position, not with the current column order, so each
    // title follows its field wherever the column stands. Surplus titles are ignored.
    const QStringList titles = texts_->GetText("@columns").split(u'|');
    QHash<QString, QString> byField;
    const QStringList fields = TBugGridModel::DefaultFields();
    for (int i = 0; i < fields.size() && i < titles.size(); ++i)
        byField.insert(fields[i], titles[i]);
    Model->SetTitles(byField);
    for (QPushButton* each : PostButtons)
        each->setText(texts_->GetText("@post"));
    for (QPushButton* each : CancelButtons)
        each->setText(texts_->GetText("@cancel"));
    // These buttons exist from makeAttachmentsPage, which runs before the first applyTexts.
    findChild<QPushButton*>("BtnAttachFile")->setToolTip(texts_->GetText("@attach"));
    findChild<QPushButton*>("BtnOpenAttach")->setToolTip(texts_->GetText("@openattach"));
    findChild<QPushButton*>("BtnRemoveAttach")->setToolTip(texts_->GetText("@removeattach"));
    if (texts_) UpdateCaption();
}

void TFrmDBBugs::restoreLayout() {
    TQSettingsStore settings(kSettingsKey);
    const QStringList known = TBugGridModel::DefaultFields();
    QStringList fields;
    std::vector<int> storedWidths;  // 0: the column keeps its own
    for (int i = 0; i < known.size(); ++i) {
        // Reads Field0, Field1 and so on, stopping at the first missing or unknown name. Stopping
        // after at least one name marks the layout incomplete.
        const auto field = settings.ReadString("Field" + std::to_string(i));
        if (!field || !known.contains(QString::fromStdString(*field))) {
            layoutIncomplete_ = i > 0;
            break;
        }
        fields.append(QString::fromStdString(*field));
        // A width out of its range is ignored: the column keeps its own.
        const std::int64_t width = settings.ReadInteger("Width" + std::to_string(i)).value_or(0);
        storedWidths.push_back(width > 0 && width <= kMaxColumnWidth ? static_cast<int>(width) : 0);
    }
    // With no stored layout, the default widths apply in DefaultFields order; the seven widths
    // match its seven fields.
    if (fields.isEmpty()) {
        const int widths[] = {200, 100, 90, 60, 110, 90, 110};
        for (int i = 0; i < known.size(); ++i)
            BugGrid->setColumnWidth(i, widths[i]);
        return;
    }
    // Known fields not in the stored layout are appended in default order. With stored "Area" and
    // "Status" only, the columns become Area, Status, then Description, Priority, Severity,
    // ReportedDate, ReportedBy; only the first two take stored widths.
    for (const QString& field : known)
        if (!fields.contains(field)) fields.append(field);
    Model->SetFields(fields);
    for (int i = 0; i < static_cast<int>(storedWidths.size()); ++i)
        if (storedWidths[static_cast<std::size_t>(i)] > 0)
            BugGrid->setColumnWidth(i, storedWidths[static_cast<std::size_t>(i)]);
}

void TFrmDBBugs::saveLayout() const {
    TQSettingsStore settings(kSettingsKey);
    // An incomplete stored layout is dropped by deleting Field0, so the next start uses the
    // defaults.
    if (layoutIncomplete_) {
        settings.DeleteValue("Field0");
        return;
    }
    for (int i = 0; i < Model->columnCount(); ++i) {
        const std::string n = std::to_string(i);
        settings.WriteString("Field" + n, Model->Fields().at(i).toStdString());
        // Every column's field and current width are written, with alignment always written as 0.
        settings.WriteInteger("Width" + n, BugGrid->columnWidth(i));
        settings.WriteInteger("Alignment" + n, 0);
    }
}
