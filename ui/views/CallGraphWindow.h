#pragma once
// "Calling Dependencies": one routine of the call graph with its callers and
// callees as boxes in ten columns that grow by clicks, and as two trees. The
// user picks the routine by class and name, goes back through a history of
// 20, opens a routine's source, prints or copies the graph, exports a tree as
// ".txt" or ".csv", and makes or builds the graph.
//
// A thin adapter: TCallGraphDisplay decides what is shown, TCallGraphSession
// makes and builds. Opening a source goes through ICallGraphSourcePort (the
// main window's file loader and the source viewer's search), set by whoever
// wires them; without it "Open Source" does nothing.

#include <string>
#include <vector>

#include "ui/kit/ToolWindow.h"
#include "views/CallGraphDisplay.h"
#include "views/CallGraphSession.h"

class QComboBox;
class QMenu;
class QPrinter;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFormTexts;
class TFrmCallGraph;

class ICallGraphSourcePort {
  public:
    virtual ~ICallGraphSourcePort() = default;
    // Opens `file` in the source viewer (LoadSourceFile) and searches `text`
    // from the top, ignoring case, with the viewer's own message when not found.
    virtual void OpenAndSearch(const std::string& /*file*/, const std::string& /*text*/) {}
};

// The page on which the boxes and their lines are drawn.
class TCallGraphPage : public QWidget {
    Q_OBJECT
  public:
    explicit TCallGraphPage(TFrmCallGraph& window);
    // The box at a point, 0 for none.
    int BoxAt(const QPoint& point) const;
    // Draws lines (dotted on screen, solid on paper) and, on screen, the
    // boxes; on paper only the captions, with box sizes scaled by `scale`.
    void Draw(QPainter& painter, bool printing, double scale) const;
    QSize BoxSize(const std::string& caption) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    TFrmCallGraph& Window;
};

class TFrmCallGraph : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmCallGraph(QWidget* owner, const TCallGraph& graph);

    void Display(const std::string& name);
    void PositionDisplayEntries();
    void PopulateMemberfunctions();
    // Fills the routine list for the chosen class, without showing a graph.
    void FillFunctionBox();
    // Selects the routine `name` ("Class.Routine" or "Routine") in the class
    // and routine boxes, so that they name the graph shown.
    void ShowInFunctionBox(const QString& name);
    // Empties the trees, the history and the routine box; the class box keeps "(all)".
    void ClearGraph();
    // Fills the class box with `classes` (then "(all)") and runs the class choice.
    void SetClasses(const std::vector<std::string>& classes);

    void SetSession(TCallGraphSession* session) { Session = session; }
    void SetSourcePort(ICallGraphSourcePort* port) { SourcePort = port; }

    // The tree as export lines (".txt": tab; ".csv": the list separator).
    std::vector<std::string> ExportLines(bool spreadsheet) const;
    // Prints the graph scaled onto the printer's page (captions and lines).
    void PrintGraph(QPrinter& printer);

    TCallGraphDisplay& Model() { return DisplayModel; }
    QTabWidget* PageControl1;
    TCallGraphPage* PaintBox1;
    QTreeWidget* TVCalled;
    QTreeWidget* TVCalledBy;
    QComboBox* CBClasses;
    QComboBox* CBFuncs;
    QToolButton* BtnPrinter;
    QToolButton* BtnExport;
    QToolButton* BtnExcel;
    QToolButton* BtnClip;
    QPushButton* BtnMake;
    QPushButton* BtnBuild;
    QPushButton* BtnHelp;
    QMenu* PopupMenu1;

  protected:
    bool ownsKey(QKeyCombination key) const override;
    void handleKey(QKeyCombination key) override;

  private:
    friend class TCallGraphPage;
    void FillTree(QTreeWidget* tree, const TCallTreeNode& root);
    void CBClassesChoose();
    void CBFuncsChoose();
    void PageControl1Change();
    void OpenPopup(const QPoint& globalPos, int boxId);
    void BtnExportClick(bool spreadsheet);
    void BtnClipClick();
    void BtnPrinterClick();
    void Back();
    // The popup's routine and its call entry (-1 for none).
    std::pair<std::string, int> PopupTarget() const;

    const TCallGraph& Graph;
    TCallGraphDisplay DisplayModel;
    TCallGraphSession* Session = nullptr;
    ICallGraphSourcePort* SourcePort = nullptr;
    int PopupEntry = 0;
    bool NeedsReposition = false;
    TFormTexts* Texts;
};

// The separator of the ".csv" export: ";" where the locale's decimal
// separator is a comma, else ",".
QString CsvSeparator();

// The window's part of the session host: clearing, hiding, showing and
// refilling the window. The main window's part (engine commands, source
// viewer, error list) is added by deriving.
class TCallGraphWindowHost : public ICallGraphHost {
  public:
    explicit TCallGraphWindowHost(const TCallGraph& graph) : Graph(graph) {}
    void ClearWindow() override;
    void HideWindow() override;
    void ShowWindow(const std::vector<std::string>& classes) override;
    void RefreshClasses(const std::vector<std::string>& classes) override;

  private:
    const TCallGraph& Graph;
};

// The window, made on first use with the application's main form as owner.
TFrmCallGraph* FrmCallGraph(const TCallGraph& graph);
// The window when it exists, else null.
TFrmCallGraph* FrmCallGraphIfExists();
