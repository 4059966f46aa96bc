#include "ui/shell/ViewWindowsAdapters.h"

#include <stdexcept>

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TutorHost.h"
#include "ui/views/ScopeErrorsWindow.h"
#include "ui/views/ScopeReport.h"
#include "ui/views/SourcePort.h"
#include "ui/views/UmlChartWindow.h"
#include "ui/views/UsesDiagramReport.h"

namespace {

// Files open through the main window's loader (a project goes to the project
// manager); line moves and searches go to the source viewer's active file.
class TViewerSourcePort : public ISourcePort {
  public:
    TViewerSourcePort(TFrmMainWickamNormal& main, TFrmSource& source)
        : main_(&main), source_(&source) {}

    void LoadSourceFile(const std::string& file) override {
        if (main_) main_->LoadSourceFile(file);
    }
    void GotoLine(int line) override {
        if (source_) source_->GotoLine(line);
    }
    bool Search(const std::string& text, bool fromTop) override {
        return source_ && source_->Search(true, fromTop, true, QString::fromStdString(text));
    }

  private:
    QPointer<TFrmMainWickamNormal> main_;
    QPointer<TFrmSource> source_;
};

// The main window's view ports and the tours' port to the scope-check
// window. A child of the main window, so it goes only after the main window's
// own destructor, the last that may use its ports; then it detaches the
// source port, the report command and the tours' port that it attached.
class TViewWindowsHolder : public QObject,
                           public IScopeCheckWindow,
                           public IViewWindows,
                           public ITourScopeWindow {
  public:
    TViewWindowsHolder(TFrmMainWickamNormal& main, TFrmSource& source)
        : QObject(&main), main_(main), sourcePort_(main, source) {
        SetSourcePort(&sourcePort_);
        QPointer<TFrmMainWickamNormal> window(&main);
        SetScopeReportCommand([window] {
            if (window) window->ScopeReport1Click();
        });
        main.SetScopeCheckWindow(this);
        main.SetViewWindows(this);
        SetTourScopeWindow(this);
    }
    ~TViewWindowsHolder() override {
        SetSourcePort(nullptr);
        SetScopeReportCommand({});
        if (TourScopeWindow() == this) SetTourScopeWindow(nullptr);
    }

    // IScopeCheckWindow
    void ShowResults(const std::vector<std::string>& lines) override {
        FrmScopeErrors()->showLines(lines);
    }
    void HideResults() override { FrmScopeErrors_Close(); }

    // IViewWindows
    void ShowUmlChart(const QString& symbolFile, const QString& projectFile) override {
        TFrmUMLGraph* chart = FrmUMLGraph();
        chart->show();
        chart->raise();
        if (symbolFile.isEmpty())
            chart->tbLoadClick();
        else
            chart->BuildFromUnit(symbolFile.toStdString(), projectFile.toStdString());
    }
    void ShowUnitsReport(const QString& projectFile, bool withImplementation) override {
        ScanProject(projectFile.toStdString(), withImplementation, &main_);
    }
    void ShowScopeReport(const QString& file, const std::vector<std::string>& lines) override {
        ::ShowScopeReport(file.toStdString(), lines, &main_);
    }
    void CloseViews() override { FrmUMLGraph_Free(); }

    // ITourScopeWindow
    QWidget* Window() override {
        TFrmScopeErrors* window = FrmScopeErrors();
        return window->isVisible() ? window : nullptr;
    }
    void ShowSourceOf(int entry) override {
        TFrmScopeErrors* window = FrmScopeErrors();
        if (entry < 0 || entry >= window->LBScopeErrors->count())
            throw std::runtime_error("The scope-check results have no entry " +
                                     std::to_string(entry) + ".");
        window->LBScopeErrors->setCurrentRow(entry);
        window->BtnSrc->click();
    }

  private:
    TFrmMainWickamNormal& main_;
    TViewerSourcePort sourcePort_;
};

}  // namespace

void AttachViewWindows(TFrmMainWickamNormal& main, TFrmSource& source) {
    new TViewWindowsHolder(main, source);
}
