/*
 * Builds the chart window around one TUmlChartDocument: the scene and view show the document's
 * model, and the tool bar and popup actions are wired to the handlers here. The scene reports
 * member clicks and popup opening through the callbacks set in the constructor. Handlers that
 * change the model's boxes from outside end in chartChanged(), which rebuilds the scene's items.
 * Size and selection changes only call boxGeometryChanged(). New, load and arrange clear the
 * scene's selection first, and delete clears its items first. Source navigation goes through
 * SourcePort() and stops when it returns null; FrmUMLGraph() makes the shared window on demand and
 * reuses it while it lives.
 */
#include "ui/views/UmlChartWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ToolBarLook.h"
#include "ui/views/SourcePort.h"
#include "ui/views/UmlChartScene.h"
#include "ui/views/UmlPropertiesDialog.h"

namespace {

// QPointer turns null when the window is deleted, so FrmUMLGraph() then makes a new window instead
// of returning a dangling pointer.
QPointer<TFrmUMLGraph> umlWindow;

// The text a member line is found by: a method without "()", a field
// without ": type".
std::string MemberName(const std::string& member, bool& isMethod) {
    // Cuts at the first "(" or else at the first ":"; with neither, find gives npos and substr
    // keeps the whole text. Example: "Draw(x: int)" gives "Draw" with isMethod true, and "Count:
    // int" gives "Count" with isMethod false.
    const auto bracket = member.find('(');
    isMethod = bracket != std::string::npos;
    return member.substr(0, isMethod ? bracket : member.find(':'));
}

}  // namespace

// Document is declared before Scene, so the model already exists when the scene binds its
// reference to it; the scene, view, check box and menu all have the window as parent.
TFrmUMLGraph::TFrmUMLGraph(QWidget* owner)
    : TFrmChildWin(owner, "TFrmUMLGraph"),
      Document(DMStrings().GetText("@untitledchart").toStdString()),
      Scene(new TUmlChartScene(Document.Model, this)),
      View(new QGraphicsView(Scene, this)),
      cbShowHas(new QCheckBox(this)),
      PopupMenu(new QMenu(this)),
      FilenameItem(nullptr),
      Texts(nullptr) {
    // Each tool action gets only an object name and an icon here; its handler is connected further
    // down by looking the action up by that name.
    auto* tools = new QToolBar(this);
    ShowWholeToolBar(tools);
    tools->addAction(toolAction("ToolButton1", QStyle::SP_DialogCloseButton));
    tools->addAction(toolAction("ToolButton3", QStyle::SP_FileDialogInfoView));
    tools->addSeparator();
    tools->addAction(toolAction("tbNew", QStyle::SP_FileIcon));
    tools->addAction(toolAction("tbLoad", QStyle::SP_DialogOpenButton));
    tools->addAction(toolAction("tbSave", QStyle::SP_DialogSaveButton));
    tools->addAction(toolAction("tbArrange", QStyle::SP_FileDialogListView));
    tools->addAction(toolAction("ToolButton2", QStyle::SP_ComputerIcon));
    tools->addAction(toolAction("ToolButton5", QStyle::SP_DialogHelpButton));
    tools->addSeparator();
    cbShowHas->setObjectName("cbShowHas");
    cbShowHas->setChecked(!Scene->hideHasRelations());
    tools->addWidget(cbShowHas);

    // The first popup item has no fixed text: preparePopup() writes the selected box's file name
    // into it each time the popup opens.
    FilenameItem = PopupMenu->addAction(QString());
    FilenameItem->setObjectName("FilenameItem");
    PopupMenu->addSeparator();
    connect(FilenameItem, &QAction::triggered, this, &TFrmUMLGraph::FilenameItemClick);
    connect(popupAction("DefaultSize1", QKeySequence("Ctrl+Shift+S")), &QAction::triggered, this,
            &TFrmUMLGraph::DefaultSizeClick);
    connect(popupAction("OptimalSize1", QKeySequence("Ctrl+Shift+O")), &QAction::triggered, this,
            &TFrmUMLGraph::OptimalSizeClick);
    connect(popupAction("DeleteClass1", QKeySequence("Ctrl+Shift+D")), &QAction::triggered, this,
            &TFrmUMLGraph::DeleteClassClick);
    connect(popupAction("SelectAll1", QKeySequence("Ctrl+Shift+A")), &QAction::triggered, this,
            &TFrmUMLGraph::SelectAllClick);
    // The scene shows this menu on a box and calls OnBoxMenu before it opens, so the file-name
    // item is current when it is seen.
    Scene->BoxMenu = PopupMenu;
    Scene->OnBoxMenu = [this] { preparePopup(); };
    Scene->OnMemberClick = [this](TUmlClass& box, int member) { memberClick(box, member); };

    View->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    View->setObjectName("Panel1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(View);
    resize(800, 560);

    // findChild finds these actions by object name because toolAction made the window their
    // parent.
    connect(findChild<QAction*>("ToolButton1"), &QAction::triggered, this, &QWidget::close);
    connect(findChild<QAction*>("ToolButton3"), &QAction::triggered, this,
            &TFrmUMLGraph::ToolButton3Click);
    connect(findChild<QAction*>("tbNew"), &QAction::triggered, this, &TFrmUMLGraph::tbNewClick);
    connect(findChild<QAction*>("tbLoad"), &QAction::triggered, this, &TFrmUMLGraph::tbLoadClick);
    connect(findChild<QAction*>("tbSave"), &QAction::triggered, this, &TFrmUMLGraph::tbSaveClick);
    connect(findChild<QAction*>("tbArrange"), &QAction::triggered, this,
            &TFrmUMLGraph::tbArrangeClick);
    // These lambdas read Texts only when triggered, and by then it has been set below.
    connect(findChild<QAction*>("ToolButton2"), &QAction::triggered, this,
            [this] { Dialogs().information(this, windowTitle(), Texts->GetText("@noprint")); });
    connect(findChild<QAction*>("ToolButton5"), &QAction::triggered, this,
            [this] { Dialogs().information(this, windowTitle(), Texts->GetText("@nohelp")); });
    // Checked means the HAS lines are shown, so the scene gets the negation; the box's first state
    // was taken from the scene the same way.
    connect(cbShowHas, &QCheckBox::toggled, this,
            [this](bool checked) { Scene->setHideHasRelations(!checked); });
    Texts = new TFormTexts(this, objectName());
    new TFrmSize(this);
    showCaption();
}

// Members are destroyed before the base QWidget deletes its children, so without these deletes the
// scene and its items would outlive Document.
TFrmUMLGraph::~TFrmUMLGraph() {
    // The scene's items refer to the document's boxes: they go first.
    delete View;
    delete Scene;
}

QAction* TFrmUMLGraph::toolAction(const QString& name, QStyle::StandardPixmap icon) {
    auto* action = new QAction(style()->standardIcon(icon), QString(), this);
    action->setObjectName(name);
    return action;
}

// Each popup action is also added to the window itself with a WidgetWithChildrenShortcut context,
// so its key combination works whenever focus is inside the window, not only while the popup is
// open.
QAction* TFrmUMLGraph::popupAction(const QString& name, const QKeySequence& keys) {
    QAction* action = PopupMenu->addAction(QString());
    action->setObjectName(name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

void TFrmUMLGraph::showCaption() {
    setWindowTitle(QString::fromStdString(Document.ChartFileName));
}

void TFrmUMLGraph::chartChanged() {
    Scene->rebuild();
}

void TFrmUMLGraph::showChartStart() {
    View->horizontalScrollBar()->setValue(View->horizontalScrollBar()->minimum());
    View->verticalScrollBar()->setValue(View->verticalScrollBar()->minimum());
}

// Only the first show scrolls to the chart's start; later shows keep the current scroll position.
void TFrmUMLGraph::showEvent(QShowEvent* event) {
    TFrmChildWin::showEvent(event);
    if (!Shown) showChartStart();
    Shown = true;
}

void TFrmUMLGraph::BuildFromUnit(const std::string& symbolFile, const std::string& projectFile) {
    // A missing symbol file stops here with a message naming the unit: for "/p/Main.abc",
    // completeBaseName gives "Main" in place of %s.
    if (!QFileInfo::exists(QString::fromStdString(symbolFile))) {
        // The symbol file is written when the unit is formatted: say so
        // instead of the bare "could not be opened" of the reader.
        const QString unit = QFileInfo(QString::fromStdString(symbolFile)).completeBaseName();
        Dialogs().information(this, windowTitle(),
                              Texts->GetText("@nosymbols").replace("%s", unit));
        return;
    }
    // The visible viewport width is passed to the build; after the rebuild the view scrolls back
    // to the top left and the caption is refreshed.
    Document.BuildFromUnit(symbolFile, projectFile, View->viewport()->width());
    chartChanged();
    showChartStart();
    showCaption();
}

void TFrmUMLGraph::tbNewClick() {
    Scene->clearBoxSelection();
    Document.Clear();
    chartChanged();
}

// Keeps the chart's folder and base name and sets the .clg suffix: "/work/Chart.old" gives
// "/work/Chart.clg", and since completeBaseName cuts only the last suffix, "/work/a.b.txt" gives
// "/work/a.b.clg".
QString TFrmUMLGraph::proposedFile() const {
    const QFileInfo file(QString::fromStdString(Document.ChartFileName));
    return file.absolutePath() + "/" + file.completeBaseName() + ".clg";
}

// An empty name means the dialog was cancelled. A name without a suffix gets ".clg", so "chart"
// becomes "chart.clg", while "chart.bak" is kept. The caption changes only after Save succeeds.
void TFrmUMLGraph::tbSaveClick() {
    QString file = Dialogs().saveFile(this, Texts->GetText("@savetitle"), proposedFile(),
                                      Texts->GetText("@savefilter"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".clg";
    if (!Document.Save(file.toStdString())) {
        Dialogs().error(this, windowTitle(), Texts->GetText("@notcreated"));
        return;
    }
    showCaption();
}

void TFrmUMLGraph::tbLoadClick() {
    const QString file = Dialogs().openFile(this, Texts->GetText("@loadtitle"), proposedFile(),
                                            Texts->GetText("@loadfilter"));
    if (file.isEmpty()) return;
    Scene->clearBoxSelection();
    const TUmlLoadResult result = Document.Load(file.toStdString());
    // Failed returns before the rebuild; LoadedOtherVersion shows a notice and then rebuilds like
    // a normal load.
    if (result == TUmlLoadResult::Failed) {
        Dialogs().error(this, windowTitle(), Texts->GetText("@notopened"));
        return;
    }
    if (result == TUmlLoadResult::LoadedOtherVersion)
        Dialogs().information(this, windowTitle(), Texts->GetText("@otherversion"));
    chartChanged();
    showChartStart();
    showCaption();
}

void TFrmUMLGraph::tbArrangeClick() {
    Scene->clearBoxSelection();
    const std::optional<bool> remove = Dialogs().questionWithCancel(
        this, DMStrings().GetText("@confirm"), DMStrings().GetText("@delpredef"));
    // Cancel and No both keep the unknown classes, since value_or(false) treats a missing answer
    // as No; the arrangement runs in every case.
    if (remove.value_or(false)) Document.Model.RemoveUnknownClasses();
    Document.Model.AutoArrange(View->viewport()->width());
    chartChanged();
}

void TFrmUMLGraph::ToolButton3Click() {
    TFrmUMLProperties dialog(this, Document.Header);
    dialog.exec();
}

void TFrmUMLGraph::preparePopup() {
    const auto selected = Document.Model.SelectedClasses();
    // With no selection the item reads "-"; when the first selected box has an empty file name it
    // reads "-?-". Only the first selected box is named.
    if (selected.empty()) {
        FilenameItem->setText("-");
        return;
    }
    const QString file = QFileInfo(QString::fromStdString(selected.front()->FileName)).fileName();
    // The name as it is: an "&" in it marks no key.
    FilenameItem->setText(file.isEmpty() ? "-?-" : QString(file).replace('&', "&&"));
}

// Opens the file of each selected box that has one; boxes without a file name are passed over.
void TFrmUMLGraph::FilenameItemClick() {
    ISourcePort* port = SourcePort();
    if (!port) return;
    for (const TUmlClass* box : Document.Model.SelectedClasses())
        if (!box->FileName.empty()) port->LoadSourceFile(box->FileName);
}

void TFrmUMLGraph::memberClick(TUmlClass& box, int memberIndex) {
    ISourcePort* port = SourcePort();
    // The box's file is loaded first. A negative index means a click below the member lines and
    // searches for the class name. A method is searched as "Class.name". A field is searched only
    // when the class name was found. A "-" line is skipped.
    if (!port || box.FileName.empty()) return;
    port->LoadSourceFile(box.FileName);
    if (memberIndex < 0) {
        port->Search(box.Name, true);
        return;
    }
    const std::string& member = box.Members[static_cast<std::size_t>(memberIndex)];
    if (member == "-") return;
    bool isMethod = false;
    const std::string name = MemberName(member, isMethod);
    if (isMethod) {
        port->Search(box.Name + "." + name, true);
    } else if (port->Search(box.Name, true)) {
        port->Search(name, false);
    }
}

// Sizes change in the model only; boxGeometryChanged() then moves the existing items to the new
// bounds without making them again.
void TFrmUMLGraph::DefaultSizeClick() {
    for (TUmlClass* box : Document.Model.SelectedClasses())
        Document.Model.SetDefaultSize(*box);
    Document.MarkModified();
    Scene->boxGeometryChanged();
}

void TFrmUMLGraph::OptimalSizeClick() {
    // The scene's member line height is passed so the model can size each box to its member lines.
    for (TUmlClass* box : Document.Model.SelectedClasses())
        Document.Model.SetOptimalSize(*box, Scene->memberItemHeight());
    Scene->boxGeometryChanged();
}

void TFrmUMLGraph::DeleteClassClick() {
    // The selection is copied before the scene's items are cleared, because those items refer to
    // the boxes about to be removed. The boxes are then removed from the last selected to the
    // first, and the items are rebuilt.
    const auto selected = Document.Model.SelectedClasses();
    Scene->clear();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        Document.Model.RemoveClass(**it);
    Document.MarkModified();
    chartChanged();
}

void TFrmUMLGraph::SelectAllClick() {
    // Selection is held in the model; boxGeometryChanged() makes the existing items follow it.
    Document.Model.SelectAll();
    Scene->boxGeometryChanged();
}

void TFrmUMLGraph::closeEvent(QCloseEvent* event) {
    // Cancel keeps the window open. Yes saves, and the window also stays open if that save was
    // cancelled or failed, seen as Document.Modified still being set. No closes without saving.
    if (Document.Modified) {
        const std::optional<bool> save = Dialogs().questionWithCancel(
            this, DMStrings().GetText("@confirm"), DMStrings().GetText("@saveuml"));
        if (!save) {
            event->ignore();
            return;
        }
        if (*save) {
            tbSaveClick();
            if (Document.Modified) {
                event->ignore();
                return;
            }
        }
    }
    TFrmChildWin::closeEvent(event);
}

TFrmUMLGraph* FrmUMLGraph() {
    NoteLastAction("FrmUMLGraph");
    // Makes the window on first use, or again after it was deleted, and otherwise returns the same
    // one.
    if (!umlWindow) umlWindow = new TFrmUMLGraph(ToolWindowOwner());
    return umlWindow;
}

void FrmUMLGraph_Free() {
    // Deleting a null QPointer's pointer does nothing, so this also covers the case where no
    // window exists.
    delete umlWindow;
}
