/*
 * Connects the run windows (TRunResultWindows and its source viewer, TFrmSource) to the interfaces
 * that the main window, the structure-chart window and the call-graph window call through. Most
 * adapter methods forward one call and convert between QString and std::string on the way.
 * AttachRunWindows creates one TRunWindowsHolder, a QObject child of the main window. Its
 * constructor builds the windows, then the adapters over them, then hands each adapter's address
 * to the main window or its chart part, so those pointers stay valid only while the holder lives.
 * The holder also gives the windows callbacks that reach the main window through a QPointer.
 */
#include "ui/shell/MainWindowAdapters.h"

#include <algorithm>

#include <QPointer>
#include <QTabWidget>

#include "runs/ProfileData.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/runs/ProfileListDialog.h"
#include "ui/runs/ProfileReport.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/shell/MainWindow.h"

bool TSourceViewerAdapter::IsVisible() const {
    return source_.isVisible();
}

void TSourceViewerAdapter::Show() {
    // show() alone would leave a minimized viewer minimized, so it is restored first; raise and
    // activateWindow then bring it in front and give it focus.
    if (source_.isMinimized()) source_.showNormal();
    source_.show();
    source_.raise();
    source_.activateWindow();
}

void TSourceViewerAdapter::ShowFile(const QString& path) {
    source_.ShowFile(path.toStdString());
}

bool TSourceViewerAdapter::CloseAll() {
    return source_.CloseAll();
}

void TSourceViewerAdapter::CloseActive() {
    source_.CloseActiveFile();
}

int TSourceViewerAdapter::FileCount() const {
    return source_.PC->count();
}

std::vector<std::string> TSourceViewerAdapter::OpenFileNames() const {
    std::vector<std::string> files;
    // GetOpenFiles fills an out-parameter; the vector starts empty, so the result holds only what
    // it adds.
    source_.GetOpenFiles(files);
    return files;
}

void TSourceViewerAdapter::NextSource() {
    source_.NextTab();
}

QString TSourceViewerAdapter::ActiveFileName() const {
    return QString::fromStdString(source_.ActiveFileName());
}

void TSourceViewerAdapter::SaveActiveFile() {
    source_.SaveActiveFile();
}

void TSourceViewerAdapter::SaveModifiedFiles() {
    source_.SaveAllFiles();
}

void TSourceViewerAdapter::CheckReload() {
    source_.CheckReload();
}

bool TSourceViewerAdapter::SaveAs(const QString& path) {
    return source_.SaveAs(path.toStdString());
}

void TSourceViewerAdapter::Reload(const QString& path) {
    source_.Reload(path.toStdString());
}

void TSourceViewerAdapter::UpdateInstrStatus() {
    // Every call refreshes both the instrumentation status and the profile glyphs, in this order.
    source_.UpdateInstrStatus();
    source_.RedoProfileGlyphs();
}

void TSourceViewerAdapter::NewFileWithText(const QString& text) {
    // CreateNewFile may give back no editor, and then no focus is set.
    if (TMyRichEdit* editor = source_.CreateNewFile(text.toStdString())) editor->setFocus();
}

void TSourceViewerAdapter::SelectLine(int line) {
    source_.SelectLine(line);
}

void TSourceViewerAdapter::GotoPosition(int line, int column) {
    // The port counts lines and columns from 1 and GotoLine counts from 0. The column is clamped
    // at 0 but the line is not: (10, 0) becomes GotoLine(9, 0).
    source_.GotoLine(line - 1, std::max(column - 1, 0));
}

void TSourceViewerAdapter::Edit(TEdit command) {
    TMyRichEdit* editor = source_.ActiveEditor();
    // With no active editor every command is ignored, including Find, FindAgain and GotoLine,
    // which do not use the editor themselves.
    if (!editor) return;
    switch (command) {
        case TEdit::Undo:
            editor->undo();
            break;
        case TEdit::Cut:
            editor->cut();
            break;
        case TEdit::Copy:
            editor->copy();
            break;
        case TEdit::Paste:
            editor->paste();
            break;
        case TEdit::Delete:
            editor->removeSelectedText();
            break;
        case TEdit::Find:
            source_.Find();
            break;
        case TEdit::FindAgain:
            source_.FindAgain();
            break;
        case TEdit::GotoLine:
            source_.GoLine();
            break;
    }
}

ISourceViewer::TEditState TSourceViewerAdapter::EditState() const {
    const TMyRichEdit* editor = source_.ActiveEditor();
    // A default-constructed state stands for "no editor"; with an editor the first field is always
    // true.
    if (!editor) return {};
    return {true, editor->isUndoAvailable(), editor->hasSelectedText()};
}

bool TResultWindowsAdapter::ImportResults(const QString&) {
    // The folder argument is not used. The outcome is read afterwards from the shared profile
    // results: true only when they exist and at least one file was read.
    windows_.ImportResults();
    return ProfileResultsExist() && ProfileResults().FilesRead() > 0;
}

void TResultWindowsAdapter::CloseResults() {
    windows_.CloseResults();
}

void TResultWindowsAdapter::ShowProfile() {
    windows_.FrmProfile().show();
    windows_.FrmProfile().raise();
}

void TResultWindowsAdapter::ShowCoverage() {
    windows_.FrmCover().show();
    windows_.FrmCover().raise();
}

void TResultWindowsAdapter::SelectBranch(int step) {
    windows_.SelectBranch(step);
}

void TResultWindowsAdapter::PrintProfileReport() {
    windows_.PrintProfileReport();
}

bool TSourceLineAdapter::Visible() const {
    return source_.isVisible();
}

void TSourceLineAdapter::SelectLine(int line) {
    source_.SelectLine(line);
}

bool TBranchInfoAdapter::InfoAboutBranch(int branch, long long& hits,
                                         long long& milliseconds) const {
    // The windows report in std::int64_t while the port uses long long, so the figures pass
    // through locals. Both outputs are written even when the branch is not found, holding whatever
    // the lookup left, starting from 0.
    std::int64_t hitCount = 0;
    std::int64_t time = 0;
    const bool found = windows_.InfoAboutBranch(branch, hitCount, time);
    hits = hitCount;
    milliseconds = time;
    return found;
}

void TCallGraphSourceAdapter::OpenAndSearch(const std::string& file, const std::string& text) {
    // The file is loaded before the search, so the search runs once the file is in the viewer.
    main_.LoadSourceFile(file);
    source_.Search(true, true, false, QString::fromStdString(text));
}

namespace {

// Holds the windows and the adapters; a child of the main window, so they go
// only after the main window's own destructor, the last that may use its ports
// (it frees the chart and call-graph windows, which use the adapters here).
// The project window, whose manager they ask, lives as long as the main window;
// the windows ask nothing while they are destroyed.
class TRunWindowsHolder : public QObject {
  public:
    // Members are built in declaration order, so windows_ exists before the adapters that take
    // windows_ or windows_.FrmSource(). The QObject parent makes the main window delete the
    // holder.
    TRunWindowsHolder(TFrmMainWickamNormal& main, TFrmProject& projectWindow)
        : QObject(&main),
          windows_(ToolWindowOwner(), projectWindow.Manager, main.Settings.ReloadFile, Calls(main)),
          viewer_(windows_.FrmSource()),
          results_(windows_),
          sourceLines_(windows_.FrmSource()),
          branches_(windows_),
          callGraphSource_(main, windows_.FrmSource()) {
        // The main window and its chart part keep raw pointers to these members, valid as long as
        // this holder lives.
        main.SetSourceViewer(&viewer_);
        main.SetResultWindows(&results_);
        main.Structos().SetSourceView(&sourceLines_);
        main.Structos().SetBranchInfo(&branches_);
        main.SetCallGraphSourcePort(&callGraphSource_);
        // The chart opener may be called after the main window is gone; the QPointer turns that
        // call into nothing.
        QPointer<TFrmMainWickamNormal> window(&main);
        windows_.SetChartOpener([window](const std::string& file, const std::string& routine) {
            if (window) window->ShowChartsOf(file, routine);
        });
        // With this holder as the connection's context, the connection ends when the holder is
        // destroyed. Each opened project points the profile report's database at the project file.
        connect(&projectWindow, &TFrmProject::projectOpened, this, [](const QString& file) {
            RProfileReport().SetDataBase_to_Project(file.toStdString());
        });
    }

    TFrmSource& Source() { return windows_.FrmSource(); }

  private:
    // Static and called inside the member initializers, before windows_ exists, so it uses only
    // `main`. Every callback except the result-file chooser checks the QPointer first.
    static TMainWindowCalls Calls(TFrmMainWickamNormal& main) {
        QPointer<TFrmMainWickamNormal> window(&main);
        TMainWindowCalls calls;
        // Once the main window is gone the target folder is an empty string.
        calls.GetTargetDir = [window] { return window ? window->GetTargetDir() : std::string(); };
        calls.LoadSourceFile = [window](const std::string& file) {
            if (window) window->LoadSourceFile(file);
        };
        calls.ChooseResultFiles =
            [window](const std::string& folder) -> std::optional<std::vector<std::string>> {
            // The chooser's parent is the QPointer's target, null once the main window is gone. It
            // names the project's DprFile when a project window exists and an empty name
            // otherwise.
            TFrmProfiles chooser(window, FrmProject()
                                             ? QString::fromStdString(FrmProject()->Manager.DprFile)
                                             : QString());
            chooser.ReadFromDir(QString::fromStdString(folder));
            // A cancelled dialog gives std::nullopt, which callers can tell apart from an accepted
            // but empty selection.
            if (chooser.exec() != QDialog::Accepted) return std::nullopt;
            std::vector<std::string> files;
            for (const QString& file : chooser.SelectedFiles())
                files.push_back(file.toStdString());
            return files;
        };
        // A negative percent hides the panel; any other value shows it at that position. So -1
        // hides it and 40 shows it at 40.
        calls.ShowProgress = [window](int percent) {
            if (!window) return;
            window->ProgressPanel->showProgress(percent >= 0);
            if (percent >= 0) window->ProgressPanel->setPosition(percent);
        };
        calls.UpdateMenuState = [window] {
            if (window) window->UpdateMenuState();
        };
        calls.EnableInstrumentCommands = [window](bool instrument, bool deinstrument) {
            if (window) window->EnableInstrumentCommands(instrument, deinstrument);
        };
        return calls;
    }

    // The order of these members is the order of construction that the constructor relies on.
    TRunResultWindows windows_;
    TSourceViewerAdapter viewer_;
    TResultWindowsAdapter results_;
    TSourceLineAdapter sourceLines_;
    TBranchInfoAdapter branches_;
    TCallGraphSourceAdapter callGraphSource_;
};

}  // namespace

TFrmSource& AttachRunWindows(TFrmMainWickamNormal& main, TFrmProject& projectWindow) {
    // The holder is not kept anywhere: its QObject parent owns it. Each call builds another set of
    // windows and points the main window's ports at them.
    return (new TRunWindowsHolder(main, projectWindow))->Source();
}
