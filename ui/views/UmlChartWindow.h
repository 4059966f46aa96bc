#pragma once
// The UML class chart window: the chart of TUmlChartScene with its tool bar
// (close, properties, new, load, save, arrange, print, help, "Show 'HAS'
// relation") and the popup of the boxes (the file of the first selected box,
// default size, optimal size, delete, select all). Its caption is the chart's
// file name.
//
// Contract: all chart logic lives in TUmlChartDocument and TUmlChartModel;
// the window asks and tells through Dialogs() and reaches the source viewer
// through SourcePort(). Closing a modified chart asks whether to save it.

#include <QCheckBox>
#include <QStyle>

#include "ui/kit/ToolWindow.h"
#include "views/UmlChartDocument.h"

class QAction;
class QGraphicsView;
class QMenu;
class TFormTexts;
class TUmlChartScene;

class TFrmUMLGraph : public TFrmChildWin {
    Q_OBJECT
  public:
    explicit TFrmUMLGraph(QWidget* owner);
    ~TFrmUMLGraph() override;

    // Adds the classes of one unit's symbol file and arranges the chart; the
    // project file names an untitled chart (may be empty).
    void BuildFromUnit(const std::string& symbolFile, const std::string& projectFile);
    void tbNewClick();
    void tbLoadClick();
    void tbSaveClick();
    void tbArrangeClick();
    void ToolButton3Click();
    // Sets the file-name item's caption, as the popup does when it opens.
    void preparePopup();
    void FilenameItemClick();
    void DefaultSizeClick();
    void OptimalSizeClick();
    void DeleteClassClick();
    void SelectAllClick();

    TUmlChartDocument Document;
    TUmlChartScene* Scene;
    QGraphicsView* View;
    QCheckBox* cbShowHas;
    QMenu* PopupMenu;
    QAction* FilenameItem;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QAction* toolAction(const QString& name, QStyle::StandardPixmap icon);
    QAction* popupAction(const QString& name, const QKeySequence& keys);
    void chartChanged();
    void memberClick(TUmlClass& box, int memberIndex);
    QString proposedFile() const;
    void showCaption();
    // Scrolls to the chart's top left corner.
    void showChartStart();

    TFormTexts* Texts;
    bool Shown = false;
};

TFrmUMLGraph* FrmUMLGraph();
// Frees the window when it exists (Close All).
void FrmUMLGraph_Free();
