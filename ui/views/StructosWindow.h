#pragma once
// "Structograms": the structure charts of one source file, one at a time. The
// user picks a chart in the sorted routine list, walks its blocks with the
// mouse or Alt+arrows, jumps to a block's source line, follows the links
// between a chart and its continuation charts, prints or copies a chart,
// opens all charts as an HTML page, and previews the chart report.
//
// The window owns the board on which the engine builds the charts: the main
// window's chart command lends Builder() to the engine for a tia_structo parse
// and then calls ChartsReady(). The source viewer and the profile lookup are
// reached through ports (ISourceLineView, IBranchInfo) set by whoever wires
// them; without them no line is shown and no figures appear. Every decision
// lives in TChartNavigation, the HTML writer and the chart report.

#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "ui/kit/ToolWindow.h"
#include "views/BranchInfo.h"
#include "views/ChartNavigation.h"

class QComboBox;
class QScrollArea;
class QToolButton;
class TChartBoard;
class TChartRecording;
class TChartBuilder;
class TFormTexts;
class TQtChartCanvas;
class TFrmStructos;

// The white surface the shown chart is painted on.
class TChartPaintBox : public QWidget {
    Q_OBJECT
  public:
    explicit TChartPaintBox(TFrmStructos& window);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    TFrmStructos& Window;
};

class TFrmStructos : public TFrmChildWin {
    Q_OBJECT
  public:
    explicit TFrmStructos(QWidget* owner);
    ~TFrmStructos() override;

    // Lent to the engine for a tia_structo parse.
    TChartBuilder& Builder() { return *ChartBuilder; }
    TChartBoard& Board() { return *ChartBoard; }
    // The parse has ended: the routine list is filled anew (when shown).
    void ChartsReady();

    // Shows the first chart of that name if the routine list holds it.
    void Select(const QString& name);
    // Selects the block at (x, y) of the shown chart (links are followed).
    void Check_Coordinate(int x, int y);
    // Writes the HTML page of all charts, `parseErrors` above them; returns
    // its name. Throws std::runtime_error naming a file that cannot be written.
    std::string CreateHTMLReport(const std::vector<std::string>& parseErrors = {});
    // A recording of a parse's chart calls whose charts are measured as this
    // window measures its charts, at the width they start at.
    std::unique_ptr<TChartRecording> NewChartRecording();
    // The page of the charts that `recording` holds the calls of, built on
    // this window's canvas a chart at a time (the window's own charts stay).
    std::string CreateHTMLReport(const TChartRecording& recording,
                                 const std::vector<std::string>& parseErrors);
    // Prints the shown chart on `printer` (one page); false when the printer
    // (or PDF file) could not be started.
    bool PrintCurrent(class QPrinter& printer);
    // The Print button: the print dialog, or on a machine without a printer
    // a PDF file the user names; a failure is said in an error box.
    void tbPrint();
    // The HTML button: the page of all charts in the desktop's browser; when
    // no browser can be started, a box names the page's path.
    void tbHTML();

    // The chart report of all charts, saved as ".qrp" beside the source and
    // previewed (the Report button).
    void tbQReport();

    void SetSourceView(ISourceLineView* source);
    void SetBranchInfo(const IBranchInfo* branches);

    TChartNavigation& Navigation() { return *Nav; }
    QComboBox* CBFuncs = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TChartPaintBox* PaintBox1 = nullptr;

    // The file the charts were made from and its date, set by the chart command.
    std::string SourceFile;
    std::int32_t SourceAge = -2;

  protected:
    void showEvent(QShowEvent* event) override;
    // The server keeps charts only while a window shows them: closed, the
    // window goes with its charts.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Follows the viewport's own size changes (a scroll bar coming or going).
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool ownsKey(QKeyCombination key) const override;
    void handleKey(QKeyCombination key) override;

  private:
    friend class TChartPaintBox;
    void FillRoutineList();
    void CBFuncsChange(int item);
    void ShowChartAt(int index, bool resizeBox);
    // The chart takes the viewport's width (more where its case columns need
    // it); the paint box is as large as the
    // viewport and as the chart's drawn extent, so it fills the window and
    // scrolls both ways.
    void FitWidth();
    void tbFont();
    void tbClpBrd();
    QImage CurrentImage() const;
    // The routine of the chart shown; empty without one.
    QString CurrentChartName() const;
    void CannotWrite(const QString& file);

    std::unique_ptr<TQtChartCanvas> Canvas;
    std::unique_ptr<TChartBoard> ChartBoard;
    std::unique_ptr<TChartBuilder> ChartBuilder;
    bool Fitting = false;  // FitWidth runs; its own resizes are not followed again
    ISourceLineView NoSource;
    IBranchInfo NoBranches;
    std::unique_ptr<TChartNavigation> Nav;
    ISourceLineView* Source = &NoSource;
    const IBranchInfo* Branches = &NoBranches;
    bool ShowNavInfo;
    bool FontChanged = false;
    TFormTexts* Texts;
};

// The window, made on first use with the application's main form as owner.
TFrmStructos* FrmStructos();
// Closes and frees the window (every chart block with it) when it exists.
void FrmStructos_Free();
// The window when it exists, else null.
TFrmStructos* FrmStructosIfExists();
