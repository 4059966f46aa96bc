#include "ViewWindowsAdapters.h"

#include <QPointer>

#include "MainWindow.h"
#include "ScopeErrorsWindow.h"
#include "ScopeReport.h"
#include "SourcePort.h"
#include "SourceWindow.h"
#include "UmlChartWindow.h"
#include "UsesDiagramReport.h"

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

// The main window's view ports. A child of the main window, so it goes only
// after the main window's own destructor, the last that may use its ports;
// then it detaches the source port and the report command that it attached.
class TViewWindowsHolder : public QObject, public IScopeCheckWindow, public IViewWindows {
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
    }
    ~TViewWindowsHolder() override {
        SetSourcePort(nullptr);
        SetScopeReportCommand({});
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

  private:
    TFrmMainWickamNormal& main_;
    TViewerSourcePort sourcePort_;
};

}  // namespace

void AttachViewWindows(TFrmMainWickamNormal& main, TFrmSource& source) {
    new TViewWindowsHolder(main, source);
}
