#pragma once
// The main window's structure-chart port answered by the real "Structograms"
// window (TFrmStructos). Each Renew frees the window with its charts and makes
// it anew, lending its builder to the engine; the window is handed the source
// viewer's line view and the profile window's branch lookup that were set
// here, so a window made later gets them too. The file and age the charts were
// made from are kept in the window (SourceFile, SourceAge as FileDate) and,
// to the millisecond, here: an edit within the file date's two seconds still
// counts as a change.

#include <QString>

#include "ui/shell/MainWindowPorts.h"
#include "views/BranchInfo.h"
#include "views/ChartNavigation.h"

class TStructosPort : public IStructureChartWindow {
  public:
    IChartSink& Renew() override;
    bool Shows(const QString& file, qint64 age) const override;
    void Remember(const QString& file, qint64 age) override;
    void ChartsBuilt() override;
    void ShowCharts(const QString& routine = {}) override;
    QWidget* ChartWindow() const override;
    QWidget* MadeChartWindow() override;
    void FreeCharts() override;
    void ShowReport() override;
    std::unique_ptr<TChartRecording> NewRecording() override;
    std::string WriteHtmlPage(const TChartRecording& recording,
                              const std::vector<std::string>& parseErrors) override;

    // The source viewer's line selection and the profile lookup (not owned;
    // null detaches), for the window shown now and every later one.
    void SetSourceView(ISourceLineView* source);
    void SetBranchInfo(const IBranchInfo* branches);

  private:
    ISourceLineView* Source = nullptr;
    const IBranchInfo* Branches = nullptr;
    qint64 Age = -1;
};
