/*
 * Shows open source files as tabs of TMyRichEdit, with a status bar and a context menu whose
 * shortcuts the window matches itself. It reaches the main window through ISourceViewerHost, the
 * profile figures through IBranchFigures and the user's answers through ISourceQuestions. Tabs are
 * found by path without regard to case. Adding or removing a tab relabels the tabs and resets the
 * host's Next Source switch, and closing the last tab hides the window. UpdateInstrStatus fetches
 * the active file's branch range into ActiveFirstBranch and ActiveLastBranch, and UpdateStatus
 * needs that range to find the branch under the cursor.
 */
#include "ui/runs/SourceWindow.h"

#include <algorithm>
#include <stdexcept>

#include <Qsci/qscilexerpascal.h>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "runs/SourceTabNames.h"
#include "runs/TextSearch.h"
#include "shell/core/FormTexts.h"
#include "shell/core/FormatText.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/runs/FindDialog.h"
#include "ui/runs/SourceEditor.h"

namespace {

// Label for a new tab until RelabelTabs sets the distinct names.
QString BaseName(const std::string& name) {
    return QFileInfo(QString::fromStdString(name)).fileName();
}

// Whole paths compared without case: "C:\Src\A.pas" matches "c:\src\a.PAS".
bool SameFile(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// One lexer for every tab, a child of the window so that it outlives each editor.
QsciLexerPascal* MakeLexer(QObject* parent) {
    auto* lexer = new QsciLexerPascal(parent);
    const QFont base("DejaVu Sans Mono", 10);
    lexer->setDefaultFont(base);
    lexer->setFont(base);
    QFont italic = base;
    italic.setItalic(true);
    for (int style : {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis,
                      QsciLexerPascal::CommentLine})
        lexer->setFont(italic, style);
    QFont bold = base;
    bold.setBold(true);
    lexer->setFont(bold, QsciLexerPascal::Keyword);
    return lexer;
}

}  // namespace

TFrmSource::TFrmSource(QWidget* owner, ISourceViewerHost& host, IBranchFigures& figures,
                       ISourceQuestions& questions)
    : TFrmChildWin(owner, "TFrmSource"), host_(host), figures_(figures), questions_(questions) {
    lexer_ = MakeLexer(this);
    PC = new QTabWidget(this);
    PC->setObjectName("PC");
    PC->setDocumentMode(true);
    auto* status = new QStatusBar(this);
    // Panels: 0 cursor position, 1 read-only or modified, 2 instrumentation of the file, 3 profile
    // of the cursor's line; only the last stretches.
    const int widths[] = {60, 75, 150, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        status->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
    StatusPanels[0]->setAlignment(Qt::AlignCenter);
    StatusPanels[0]->setText("1:  1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PC, 1);
    layout->addWidget(status);

    PopupMenu = new QMenu(this);
    const std::pair<const char*, void (TFrmSource::*)()> kItems[] = {
        {"Find1", &TFrmSource::Find},
        {"FindAgain1", &TFrmSource::FindAgain},
        {"GoLine1", &TFrmSource::GoLine}};
    // Paired by index with kItems: Find Ctrl+F, FindAgain Ctrl+L, GoLine Ctrl+G; TMyRichEdit drops
    // its own Ctrl+L binding.
    const char* kKeys[] = {"Ctrl+F", "Ctrl+L", "Ctrl+G"};
    for (int i = 0; i < 3; ++i) {
        QAction* action = PopupMenu->addAction(QString());
        action->setObjectName(kItems[i].first);
        // ownsKey and handleKey below match keys given to the window against these shortcuts.
        action->setShortcut(QKeySequence(kKeys[i]));
        connect(action, &QAction::triggered, this, kItems[i].second);
    }
    PopupMenu->addSeparator();
    QAction* copy = PopupMenu->addAction(QString());
    copy->setObjectName("Copy1");
    copy->setShortcut(QKeySequence("Ctrl+Ins"));
    connect(copy, &QAction::triggered, this, [this] {
        if (auto* editor = ActiveEditor()) editor->copy();
    });
    QAction* paste = PopupMenu->addAction(QString());
    paste->setObjectName("Paste1");
    paste->setShortcut(QKeySequence("Shift+Ins"));
    connect(paste, &QAction::triggered, this, [this] {
        if (auto* editor = ActiveEditor()) editor->paste();
    });

    connect(PC, &QTabWidget::currentChanged, this, &TFrmSource::TabChanged);
    // Coming back to the application checks every tab's file for changes made elsewhere.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) CheckReload();
            });
    texts_ = new TFormTexts(this, objectName());
    connect(texts_, &TFormTexts::retranslated, this, [this] {
        // The word list's caption gives way to the active file's name.
        if (TMyRichEdit* editor = EditorAt(PC->currentIndex()))
            setWindowTitle(QString::fromStdString(editor->SourceName));
        if (isVisible()) UpdateInstrStatus();
    });
    resize(760, 560);
    new TFrmSize(this);
}

TFrmSource::~TFrmSource() = default;

// Null for index -1 (no tab).
TMyRichEdit* TFrmSource::EditorAt(int index) const {
    return qobject_cast<TMyRichEdit*>(PC->widget(index));
}

// Null while the window is hidden or has no tab, so the menu and search commands then do nothing.
TMyRichEdit* TFrmSource::ActiveEditor() const {
    if (!isVisible() || PC->count() == 0) return nullptr;
    return EditorAt(PC->currentIndex());
}

// The title follows the active tab, set by ShowFile, TabChanged and SaveAs.
std::string TFrmSource::ActiveFileName() const {
    if (!isVisible() || PC->count() == 0) return {};
    return windowTitle().toStdString();
}

// Callers take -1 as not open and then do nothing.
int TFrmSource::TabOf(const std::string& name) const {
    for (int i = 0; i < PC->count(); ++i)
        if (SameFile(EditorAt(i)->SourceName, name)) return i;
    return -1;
}

// Repaints are held off while the text and marks change, so the tab is drawn once; a failed
// LoadFile leaves the text as it was, and the marks are still redone.
void TFrmSource::LoadInto(TMyRichEdit* editor) {
    editor->setUpdatesEnabled(false);
    editor->LoadFile();
    SetProfileGlyphs(editor);
    editor->setUpdatesEnabled(true);
}

TMyRichEdit* TFrmSource::AddTab(const std::string& name) {
    auto* editor = new TMyRichEdit(PC, lexer_);
    editor->SourceName = name;
    // The one popup menu serves every tab and opens where the click was.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint& at) { PopupMenu->exec(editor->mapToGlobal(at)); });
    // Panel 1 shows the modified state, so it follows every change of that state.
    connect(editor, &QsciScintilla::modificationChanged, this, [this] {
        if (isVisible()) UpdateInstrStatus();
    });
    // Cursor moves in a tab that is not the active one leave the status bar alone.
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] {
        if (editor == ActiveEditor()) UpdateStatus(editor);
    });
    LoadInto(editor);
    return editor;
}

void TFrmSource::ShowFile(const std::string& name) {
    if (ServerMode) return;
    setWindowTitle(QString::fromStdString(name));
    const int existing = TabOf(name);
    // An open tab is read again from disk and brought forward instead of a second tab being made.
    if (existing >= 0) {
        TMyRichEdit* editor = EditorAt(existing);
        LoadInto(editor);
        show();
        PC->setCurrentIndex(existing);
        editor->setFocus();
        UpdateInstrStatus();
        return;
    }
    // Wait cursor while the file loads; nothing between here and its restore returns early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TMyRichEdit* editor = AddTab(name);
    // Shown first under its base name; RelabelTabs then tells apart files with the same name.
    PC->setCurrentIndex(PC->addTab(editor, BaseName(name)));
    RelabelTabs();
    show();
    host_.EnableEditorMenu(true);
    UpdateInstrStatus();
    // Next Source applies only with two or more tabs.
    host_.EnableNextSource(PC->count() > 1);
    editor->setFocus();
    QApplication::restoreOverrideCursor();
}

void TFrmSource::Reload(const std::string& name) {
    NoteLastAction("TFrmSource.Reload " + name);
    const int index = TabOf(name);
    // A file that is not open is not opened here.
    if (index < 0) return;
    PC->setCurrentIndex(index);
    TMyRichEdit* editor = EditorAt(index);
    LoadInto(editor);
    editor->setFocus();
    UpdateInstrStatus();
}

void TFrmSource::GotoLine(int line, int column) {
    TMyRichEdit* editor = ActiveEditor();
    if (!editor) return;
    // A column past the line's end stays on the line.
    QString text = editor->text(line);
    // Example: line "abc\r\n" asked at column 10 is cut to "abc", so the cursor goes to column 3.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    editor->setCursorPosition(line, std::min(column, static_cast<int>(text.size())));
    editor->ensureLineVisible(line);
    UpdateStatus(editor);
}

void TFrmSource::SelectLine(int line) {
    TMyRichEdit* editor = ActiveEditor();
    if (!editor) return;
    editor->setSelection(line + 1, 0, line, 0);
    editor->ensureLineVisible(line);
    UpdateStatus(editor);
}

bool TFrmSource::ShowEntryProbe(std::int32_t branch) {
    TMyRichEdit* editor = ActiveEditor();
    if (!editor) return false;
    // Only the first probe with the branch is used; the cursor goes to its line's first non-blank
    // character, for example column 2 for "  begin".
    for (const TProbeIndex::TEntryProbe& probe : editor->Probes().EntryProbes()) {
        if (probe.Branch != branch) continue;
        const QString text = editor->text(probe.Line);
        int indent = 0;
        while (indent < text.size() && text[indent].isSpace())
            ++indent;
        GotoLine(probe.Line, indent);
        return true;
    }
    return false;
}

bool TFrmSource::Search(bool ignoreCase, bool fromTop, bool quiet, const QString& text) {
    TMyRichEdit* editor = ActiveEditor();
    if (!editor) return false;
    int line = 0;
    int column = 0;
    // The search starts at the cursor; FindText returns the match's line and column.
    editor->getCursorPosition(&line, &column);
    // Lines are read from the editor as FindText asks for them rather than copied.
    const TTextLines lines{editor->lines(), [editor](int l) { return editor->text(l); }};
    const auto found = FindText(lines, text, ignoreCase, fromTop, {line, column});
    if (!found) {
        // Quiet searches report only through the result.
        if (!quiet)
            Dialogs().information(this, DMStrings().GetText("@search"),
                                  DMStrings().GetText("@notfound"));
        return false;
    }
    editor->setSelection(found->Line, found->Column, found->Line, found->Column + text.size());
    editor->ensureLineVisible(found->Line);
    UpdateStatus(editor);
    return true;
}

// Only std::runtime_error, which SaveTo throws on a failed write, is caught; it is shown to the
// user and the caller gets false.
bool TFrmSource::SaveEditor(TMyRichEdit* editor, const std::string& name) {
    try {
        editor->SaveTo(name);
        return true;
    } catch (const std::runtime_error& failure) {
        Dialogs().error(this, DMStrings().GetText("@error"),
                        QString::fromStdString(failure.what()));
        return false;
    }
}

bool TFrmSource::CloseActiveFile() {
    TMyRichEdit* editor = EditorAt(PC->currentIndex());
    // No current tab: nothing to close, which counts as closed.
    if (!editor) return true;
    if (editor->isModified()) {
        // Only a modified tab asks; the answer No drops the edits together with the tab.
        const auto answer = questions_.AskSave(this, PC->tabText(PC->currentIndex()),
                                               DMStrings().GetText("@asksave"));
        if (answer == ISourceQuestions::TSaveAnswer::Cancel) return false;
        // A save that fails keeps the tab, so the edits are not lost.
        if (answer == ISourceQuestions::TSaveAnswer::Yes && !SaveEditor(editor, editor->SourceName))
            return false;
    }
    // removeTab leaves the widget alive, so it is deleted here.
    PC->removeTab(PC->indexOf(editor));
    delete editor;
    AfterTabCountChanged();
    return true;
}

void TFrmSource::RelabelTabs() {
    // Every tab's path in tab order; the names come back indexed the same way, and the tooltip
    // keeps the full path.
    std::vector<std::string> paths;
    for (int i = 0; i < PC->count(); ++i)
        paths.push_back(EditorAt(i)->SourceName);
    const std::vector<std::string> names = DistinctTabNames(paths);
    for (int i = 0; i < PC->count(); ++i) {
        PC->setTabText(i, QString::fromStdString(names[i]));
        PC->setTabToolTip(i, QString::fromStdString(paths[i]));
    }
}

void TFrmSource::AfterTabCountChanged() {
    RelabelTabs();
    host_.EnableNextSource(PC->count() > 1);
    // With no tabs left the window hides and the host refreshes its menus; otherwise TabChanged
    // sets title and status for whichever tab is now current.
    if (PC->count() == 0) {
        hide();
        host_.UpdateMenuState();
    } else {
        TabChanged();
    }
}

bool TFrmSource::CloseAll() {
    bool closed = true;
    // Stops at the first tab the user keeps (Cancel, or a save that failed); that tab and the rest
    // stay open and false is returned.
    while (PC->count() > 0 && closed)
        closed = CloseActiveFile();
    NoteLastAction(std::string("TFrmSource.CloseAll ") + (closed ? "Yes" : "No"));
    return closed;
}

void TFrmSource::CloseFileByName(const std::string& name) {
    NoteLastAction("TFrmSource.CloseFileByName " + name);
    const int index = TabOf(name);
    if (index < 0) return;
    // CloseActiveFile works on the current tab, so this one is made current first.
    PC->setCurrentIndex(index);
    CloseActiveFile();
}

void TFrmSource::closeEvent(QCloseEvent* event) {
    // Closing the window asks about each modified tab; one refusal keeps the window open.
    if (CloseAll())
        TFrmChildWin::closeEvent(event);
    else
        event->ignore();
}

bool TFrmSource::SaveAs(const std::string& name) {
    TMyRichEdit* editor = ActiveEditor();
    if (!editor) return false;
    NoteLastAction("TFrmSource.SaveAs " + editor->SourceName + "->" + name);
    // A failed save changes neither title nor tab labels.
    if (!SaveEditor(editor, name)) return false;
    setWindowTitle(QString::fromStdString(name));
    // The editor now has the new path, so labels, title and the branch range, which is looked up
    // by path, are redone.
    RelabelTabs();
    UpdateInstrStatus();
    return true;
}

void TFrmSource::SaveActiveFile() {
    if (ServerMode) return;
    if (TMyRichEdit* editor = ActiveEditor(); editor && editor->isModified())
        SaveEditor(editor, editor->SourceName);
}

void TFrmSource::SaveAllFiles() {
    if (ServerMode) return;
    // Goes on past a failed save; each failure shows its own message.
    for (int i = 0; i < PC->count(); ++i)
        if (EditorAt(i)->isModified()) SaveEditor(EditorAt(i), EditorAt(i)->SourceName);
}

TMyRichEdit* TFrmSource::CreateNewFile(const std::string& text) {
    NoteLastAction("TFrmSource.CreateNewFile");
    // A new temporary .pas file holds the text and opens as a tab like any other file.
    const std::string name = TempFactory.TempFile(".pas");
    SafeWriteFile(name, text);
    ShowFile(name);
    return ActiveEditor();
}

void TFrmSource::CheckReload() {
    if (ServerMode) return;
    for (int i = 0; i < PC->count(); ++i) {
        TMyRichEdit* editor = EditorAt(i);
        const TFileStamp age = ReadFileStamp(editor->SourceName);
        // A stamp that is not Valid, or that equals the one from the last load or save, means
        // nothing to do.
        if (!age.Valid || age == editor->SourceAge) continue;
        // A file written again with the text the tab shows (a format that
        // changed nothing) has nothing to reload.
        if (editor->ShowsFileText()) {
            editor->SourceAge = age;
            continue;
        }
        // DecideReload weighs the ReloadFile setting and whether the tab has edits, and may ask
        // the user through AskReload, saying whether edits would be lost.
        const bool reload =
            DecideReload(host_.ReloadFile(), editor->isModified(), [&](bool editsLost) {
                return questions_.AskReload(this, QString::fromStdString(editor->SourceName),
                                            editsLost);
            });
        // Without a reload SourceAge keeps its old stamp, so the next activation finds the change
        // again.
        if (reload) LoadInto(editor);
    }
    if (isVisible()) UpdateInstrStatus();
}

void TFrmSource::SetProfileGlyphs(TMyRichEdit* editor) {
    // Without profile data the marks already set stay as they are.
    if (!figures_.Exists()) return;
    editor->markerDeleteAll();
    for (const TProbeIndex::TEntryProbe& probe : editor->Probes().EntryProbes()) {
        std::int64_t hits = 0;
        std::int64_t time = 0;
        // Branches without figures get no mark; hits above 0 give the entered mark and 0 the
        // never-entered one.
        if (!figures_.InfoAboutBranch(probe.Branch, hits, time)) continue;
        editor->markerAdd(probe.Line,
                          hits > 0 ? TMyRichEdit::kMarkEntered : TMyRichEdit::kMarkNeverEntered);
    }
}

void TFrmSource::RedoProfileGlyphs() {
    if (ServerMode) return;
    NoteLastAction("TFrmSource.RedoProfileGlyphs;");
    for (int i = 0; i < PC->count(); ++i)
        SetProfileGlyphs(EditorAt(i));
}

void TFrmSource::GetOpenFiles(std::vector<std::string>& files) const {
    // Appends to files without clearing it first.
    for (int i = 0; i < PC->count(); ++i)
        files.push_back(EditorAt(i)->SourceName);
}

void TFrmSource::NextTab() {
    if (PC->count() == 0) return;
    // Wraps: with three tabs, index 2 goes to 0. With one tab the index does not change and no
    // currentChanged fires, so TabChanged is called directly.
    PC->setCurrentIndex((PC->currentIndex() + 1) % PC->count());
    TabChanged();
}

void TFrmSource::TabChanged() {
    TMyRichEdit* editor = EditorAt(PC->currentIndex());
    if (!editor) return;
    setWindowTitle(QString::fromStdString(editor->SourceName));
    UpdateStatus(editor);
    editor->setFocus();
    UpdateInstrStatus();
}

void TFrmSource::UpdateInstrStatus() {
    TMyRichEdit* editor = EditorAt(PC->currentIndex());
    if (!editor) return;
    StatusPanels[1]->setText(editor->isReadOnly()   ? DMStrings().GetText("@rdonly")
                             : editor->isModified() ? DMStrings().GetText("@mod")
                                                    : QString());
    // Kept in ActiveFirstBranch and ActiveLastBranch for UpdateStatus, which reads them on every
    // cursor move.
    std::tie(ActiveFirstBranch, ActiveLastBranch) = host_.GetBranchRange(editor->SourceName);
    // -1 allows only Instrument; any other negative allows neither; a real range allows only
    // De-Instrument and shows the first and last branch.
    if (ActiveFirstBranch == -1) {
        StatusPanels[2]->setText(DMStrings().GetText("@instr1"));
        host_.EnableInstrumentCommands(true, false);
    } else if (ActiveFirstBranch < 0) {
        StatusPanels[2]->setText(DMStrings().GetText("@instr2"));
        host_.EnableInstrumentCommands(false, false);
    } else {
        StatusPanels[2]->setText(
            FormatText(DMStrings().GetText("@instr3"),
                       {QString::number(ActiveFirstBranch), QString::number(ActiveLastBranch)}));
        host_.EnableInstrumentCommands(false, true);
    }
    UpdateStatus(editor);
}

void TFrmSource::UpdateStatus(TMyRichEdit* editor) {
    if (!editor) return;
    int line = 0;
    int column = 0;
    editor->getCursorPosition(&line, &column);
    // Shown counting from 1; the editor counts from 0.
    StatusPanels[0]->setText(QStringLiteral("%1:  %2").arg(line + 1).arg(column + 1));
    // Uses the range from the last UpdateInstrStatus; a negative first branch means the file has
    // no profile to show.
    if (ActiveFirstBranch < 0) {
        StatusPanels[3]->setText(texts_->GetText("@noprofile"));
        return;
    }
    // The probe index gives the branch the line belongs to, given the file's last branch; none
    // means no code there.
    const auto branch = editor->Probes().BranchAtLine(line, ActiveLastBranch);
    if (!branch) {
        StatusPanels[3]->setText(texts_->GetText("@nocode"));
        return;
    }
    std::int64_t hits = 0;
    std::int64_t time = 0;
    // Without figures for the branch, only its number is shown.
    if (figures_.InfoAboutBranch(*branch, hits, time))
        StatusPanels[3]->setText(
            FormatText(texts_->GetText("@profileinfo"),
                       {QString::number(*branch), QString::number(hits), QString::number(time)}));
    else
        StatusPanels[3]->setText(
            FormatText(texts_->GetText("@noprofileinfo"), {QString::number(*branch)}));
}

void TFrmSource::Find() {
    TMyRichEdit* editor = ActiveEditor();
    if (ServerMode || !editor) return;
    // The dialog is made once and kept; its callback turns match case into ignoreCase and searches
    // from the cursor.
    if (!FindDialog1)
        FindDialog1 = new TFindDialog(this, [this](const QString& text, bool matchCase) {
            return Search(!matchCase, false, false, text);
        });
    FindDialog1->Open(editor->hasSelectedText() ? editor->selectedText() : QString());
}

void TFrmSource::FindAgain() {
    // Needs an earlier Find with a non-empty text.
    if (ServerMode || !FindDialog1 || FindDialog1->FindText->text().isEmpty()) return;
    Search(false, false, false, FindDialog1->FindText->text());
}

void TFrmSource::GoLine() {
    if (ServerMode || !ActiveEditor()) return;
    const auto text =
        Dialogs().input(this, DMStrings().GetText("@find3"), DMStrings().GetText("@find4"), {});
    if (!text) return;
    bool number = false;
    const int line = text->trimmed().toInt(&number);
    if (number) GotoLine(line - 1);
}

bool TFrmSource::ownsKey(QKeyCombination key) const {
    // Only the first key of each shortcut is compared; keys the menu does not claim fall to the
    // base window.
    for (QAction* action : PopupMenu->actions())
        if (!action->shortcut().isEmpty() && action->shortcut()[0] == key) return true;
    return TFrmChildWin::ownsKey(key);
}

void TFrmSource::handleKey(QKeyCombination key) {
    for (QAction* action : PopupMenu->actions()) {
        // Same matching as ownsKey; the first matching action runs.
        if (!action->shortcut().isEmpty() && action->shortcut()[0] == key) {
            action->trigger();
            return;
        }
    }
    TFrmChildWin::handleKey(key);
}
