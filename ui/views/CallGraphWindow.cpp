/*
 * Shows a call graph in a window with three tabs: a page of linked boxes drawn by hand, a tree of
 * called routines and a tree of callers, with combo boxes to pick a class and a routine. Picking a
 * class refills the routine box, and picking a routine runs Display, which updates the shared
 * DisplayModel, the routine box, the box layout and both trees. Layout depends on the page's pixel
 * size, so a resize while the page is hidden only sets NeedsReposition, and the tab change lays
 * out again later. Printing lays the boxes out at printer size and then restores the screen
 * layout. The host functions and accessors reach one window through a guarded pointer.
 */
#include "ui/views/CallGraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "shell/core/FormTexts.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"

namespace {

// The window is created only by FrmCallGraph. QPointer turns null when the window is destroyed,
// which is why every host function tests it first.
QPointer<TFrmCallGraph> callGraphWindow;
// The item that means no class filter. FillFunctionBox and ShowInFunctionBox treat an empty class
// text the same way.
const QString kAll = QStringLiteral("(all)");

// The first item that begins with `text` (ignoring case), -1 for none.
int PrefixItem(const QComboBox* box, const QString& text) {
    // Items are searched in list order, so with items "Main" and "MakeAll" the text "ma" picks
    // "Main".
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

// The left and right arrows drawn in every box.
void DrawArrow(QPainter& painter, int x, int middle, bool right) {
    // A solid triangle 7 pixels wide and 8 high. For x=10 and right, the tip is at 17 and the back
    // edge at 10. For left, the tip is at 10 and the back edge at 17.
    const int tip = right ? x + 7 : x;
    const int back = right ? x : x + 7;
    painter.drawPolygon(
        QPolygon({QPoint(tip, middle), QPoint(back, middle - 4), QPoint(back, middle + 4)}));
}

}  // namespace

// --- Graph page --------------------------------------------------------------------

TCallGraphPage::TCallGraphPage(TFrmCallGraph& window) : QWidget(&window), Window(window) {
    setObjectName("PaintBox1");
    setAutoFillBackground(true);
}

// Adds 11 pixels on each side for the arrows and the text inset, and 3 above and below. A caption
// 50 pixels wide in a font 14 high gives a 72x20 box. The size is unscaled, and Draw scales it for
// printing.
QSize TCallGraphPage::BoxSize(const std::string& caption) const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QString::fromStdString(caption)) + 22, metrics.height() + 6};
}

// Uses the same unscaled size that the screen drawing uses, so a hit matches the drawn frame. It
// returns the first box found. 0 means a miss, so box ids are taken to be nonzero.
int TCallGraphPage::BoxAt(const QPoint& point) const {
    for (const TDisplayBox& box : Window.DisplayModel.Boxes())
        if (QRect(QPoint(box.Left, box.Top), BoxSize(box.Caption)).contains(point)) return box.Id;
    return 0;
}

// Draws the links before the boxes so each box covers the link ends. Only the sizes and text
// insets are scaled here; the box positions must already be laid out for the target, as PrintGraph
// does.
void TCallGraphPage::Draw(QPainter& painter, bool printing, double scale) const {
    const TCallGraphDisplay& model = Window.DisplayModel;
    const auto boxSize = [&](const std::string& caption) {
        const QSize size = BoxSize(caption);
        return QSize(static_cast<int>(size.width() * scale),
                     static_cast<int>(size.height() * scale));
    };
    painter.setPen(QPen(Qt::black, 1, printing ? Qt::SolidLine : Qt::DotLine));
    for (const TDisplayBox& box : model.Boxes()) {
        const QSize size = boxSize(box.Caption);
        for (const int id : box.Links) {
            const TDisplayBox* to = model.Box(id);
            // A link to an id the model does not hold is skipped.
            if (!to) continue;
            if (to == &box) {
                // A call of itself: a loop over the box from its right edge back to its left.
                const int middle = box.Top + size.height() / 2, right = box.Left + size.width();
                // Box Left 100, Top 40, size 72x20, scale 1: middle is 50, right is 172, reach is
                // 6 and over is 34. The loop goes from (172,50) out to 178, up to 34, left to 94,
                // down to 50 and into the box at 100.
                const int reach = static_cast<int>(6 * scale), over = box.Top - reach;
                painter.drawPolyline(
                    QPolygon({QPoint(right, middle), QPoint(right + reach, middle),
                              QPoint(right + reach, over), QPoint(box.Left - reach, over),
                              QPoint(box.Left - reach, middle), QPoint(box.Left, middle)}));
                continue;
            }
            // Runs from the middle of the caller's right edge to the middle of the callee's left
            // edge.
            painter.drawLine(box.Left + size.width(), box.Top + size.height() / 2, to->Left,
                             to->Top + boxSize(to->Caption).height() / 2);
        }
    }
    QFont underlined = font();
    // On screen the captions are underlined, like links that can be clicked. Print has no
    // underline.
    underlined.setUnderline(!printing);
    painter.setFont(underlined);
    for (const TDisplayBox& box : model.Boxes()) {
        const QRect area(QPoint(box.Left, box.Top), boxSize(box.Caption));
        const QString caption = QString::fromStdString(box.Caption);
        // Print gets the caption alone, with no frame, fill or arrows.
        if (printing) {
            painter.setPen(Qt::black);
            painter.drawText(
                area.adjusted(static_cast<int>(11 * scale), static_cast<int>(2 * scale), 0, 0),
                Qt::AlignLeft | Qt::AlignTop, caption);
            continue;
        }
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.setBrush(Qt::white);
        // Shrunk by one pixel so the 1-pixel frame stays inside the area that BoxAt tests.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::black);
        // The arrows sit at left+2 and right-9 and are 7 wide, so they fit in the 11-pixel margins
        // that BoxSize adds.
        DrawArrow(painter, area.left() + 2, area.center().y(), false);
        DrawArrow(painter, area.right() - 9, area.center().y(), true);
        painter.setPen(Qt::blue);
        painter.drawText(area.adjusted(11, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
    }
}

void TCallGraphPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter, false, 1.0);
}

void TCallGraphPage::mousePressEvent(QMouseEvent* event) {
    const int id = BoxAt(event->pos());
    // A click outside every box does nothing.
    if (!id) return;
    if (event->button() == Qt::RightButton) {
        NoteLastAction("wm_RightMouseClick");
        Window.OpenPopup(event->globalPosition().toPoint(), id);
    } else if (event->button() == Qt::LeftButton && Window.DisplayModel.Click(id)) {
        Window.PositionDisplayEntries();
    }
}

void TCallGraphPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // While the page is hidden its size does not count. The flag lets PageControl1Change lay out
    // again once the graph tab is shown.
    if (isVisible())
        Window.PositionDisplayEntries();
    else
        Window.NeedsReposition = true;
}

// --- Window ------------------------------------------------------------------------

TFrmCallGraph::TFrmCallGraph(QWidget* owner, const TCallGraph& graph)
    : TFrmChildWin(owner, "TFrmCallGraph"), Graph(graph), DisplayModel(graph) {
    // Builds the widgets first. Texts comes after them so that retranslate finds every widget it
    // sets, and PageControl1Change at the end sets which buttons start enabled.
    NoteLastAction("FormCreate");
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    const auto label = [&](const char* name, QWidget* buddy) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setBuddy(buddy);
        top->addWidget(l);
        return l;
    };
    CBClasses = new QComboBox(this);
    CBClasses->setObjectName("CBClasses");
    // The class box is editable. Typed text is resolved to the first item with that prefix when
    // the box is activated (CBClassesChoose).
    CBClasses->setEditable(true);
    CBClasses->setMinimumContentsLength(16);
    CBFuncs = new QComboBox(this);
    CBFuncs->setObjectName("CBFuncs");
    CBFuncs->setEditable(true);
    CBFuncs->setMinimumContentsLength(28);
    label("LabelClass", CBClasses);
    top->addWidget(CBClasses);
    label("LabelFunc", CBFuncs);
    top->addWidget(CBFuncs, 1);
    // The hint takes two lines where one would make the window wider than
    // the screen (the German text is long).
    label("LabelHint", nullptr)->setWordWrap(true);
    const auto tool = [&](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        top->addWidget(b);
        return b;
    };
    BtnPrinter = tool("BtnPrinter");
    BtnExport = tool("BtnExport");
    BtnExcel = tool("BtnExcel");
    BtnClip = tool("BtnClip");
    layout->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PaintBox1 = new TCallGraphPage(*this);
    TVCalled = new QTreeWidget(this);
    TVCalled->setObjectName("TVCalled");
    TVCalledBy = new QTreeWidget(this);
    TVCalledBy->setObjectName("TVCalledBy");
    for (QTreeWidget* tree : {TVCalled, TVCalledBy}) {
        tree->setHeaderHidden(true);
        // A right click in a tree opens the same popup with box id 0, so PopupTarget takes the
        // tree's current item instead of a box.
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            tree, &QTreeWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { OpenPopup(tree->viewport()->mapToGlobal(at), 0); });
    }
    PageControl1->addTab(PaintBox1, "Call Graph");
    PageControl1->addTab(TVCalled, "Called Functions");
    PageControl1->addTab(TVCalledBy, "Called By Functions");
    layout->addWidget(PageControl1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    const auto push = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        bottom->addWidget(b);
        return b;
    };
    BtnMake = push("BtnMake");
    BtnBuild = push("BtnBuild");
    BtnHelp = push("BtnHelp");
    layout->addLayout(bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The actions start without text. OpenPopup looks them up by object name, so these names must
    // stay as they are.
    auto* select = PopupMenu1->addAction(QString());
    select->setObjectName("Select1");
    auto* source = PopupMenu1->addAction(QString());
    source->setObjectName("Source1");
    PopupMenu1->addSeparator();
    auto* back = PopupMenu1->addAction(QString());
    back->setObjectName("Back1");
    // ownsKey and handleKey also route Ctrl+Backspace to Back.
    back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace));

    connect(select, &QAction::triggered, this, [this] {
        NoteLastAction("Select1Click");
        Display(PopupTarget().first);
    });
    connect(source, &QAction::triggered, this, [this] {
        // entry indexes Graph.Entries(). A negative entry means there is no source to open.
        const auto [name, entry] = PopupTarget();
        if (SourcePort && entry >= 0)
            SourcePort->OpenAndSearch(
                Graph.Entries()[static_cast<std::size_t>(entry)].FullFileName(), name);
    });
    connect(back, &QAction::triggered, this, &TFrmCallGraph::Back);
    connect(BtnMake, &QPushButton::clicked, this, [this] {
        NoteLastAction("BtnMakeClick");
        if (Session) Session->MakeOrBuildCallGraph(true);
    });
    connect(BtnBuild, &QPushButton::clicked, this, [this] {
        NoteLastAction("BtnBuildClick");
        if (Session) Session->MakeOrBuildCallGraph(false);
    });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, "callgraph"); });
    connect(BtnPrinter, &QToolButton::clicked, this, &TFrmCallGraph::BtnPrinterClick);
    connect(BtnExport, &QToolButton::clicked, this, [this] { BtnExportClick(false); });
    connect(BtnExcel, &QToolButton::clicked, this, [this] { BtnExportClick(true); });
    connect(BtnClip, &QToolButton::clicked, this, &TFrmCallGraph::BtnClipClick);
    connect(CBClasses, &QComboBox::activated, this, &TFrmCallGraph::CBClassesChoose);
    connect(CBFuncs, &QComboBox::activated, this, &TFrmCallGraph::CBFuncsChoose);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmCallGraph::PageControl1Change);

    resize(900, 600);
    Texts = new TFormTexts(this, objectName());
    const auto retranslate = [this] {
        // The tab titles come as one text split at '|', in tab order. Missing parts leave the rest
        // of the titles unchanged, and extra parts are ignored.
        const QStringList tabs = Texts->GetText("@tabs").split('|');
        for (int i = 0; i < tabs.size() && i < PageControl1->count(); ++i)
            PageControl1->setTabText(i, tabs[i]);
        BtnPrinter->setToolTip(Texts->GetText("@hintprint"));
        BtnExport->setToolTip(Texts->GetText("@hintexport"));
        BtnExcel->setToolTip(Texts->GetText("@hintexcel"));
        BtnClip->setToolTip(Texts->GetText("@hintclip"));
    };
    retranslate();
    // The same setter runs again whenever the form texts are translated anew.
    connect(Texts, &TFormTexts::retranslated, this, retranslate);
    new TFrmSize(this);
    // The class box starts with "(all)" only. SetClasses replaces the whole list later.
    CBClasses->addItem(kAll);
    PageControl1Change();
}

// The model is updated first, because the routine box, the layout and both trees all read the name
// now displayed.
void TFrmCallGraph::Display(const std::string& name) {
    DisplayModel.Display(name);
    ShowInFunctionBox(QString::fromStdString(name));
    PositionDisplayEntries();
    FillTree(TVCalled, DisplayModel.CalledTree());
    FillTree(TVCalledBy, DisplayModel.CallersTree());
}

void TFrmCallGraph::PositionDisplayEntries() {
    DisplayModel.PositionBoxes(
        PaintBox1->width(), PaintBox1->height(), [this](const std::string& caption) {
            const QFontMetrics metrics(PaintBox1->font());
            return std::pair{metrics.horizontalAdvance(QString::fromStdString(caption)),
                             metrics.height()};
        });
    PaintBox1->update();
}

// Rebuilds the tree from an explicit stack instead of recursion, with repaints off until the tree
// is whole.
void TFrmCallGraph::FillTree(QTreeWidget* tree, const TCallTreeNode& root) {
    tree->setUpdatesEnabled(false);
    tree->clear();
    const QIcon images[] = {style()->standardIcon(QStyle::SP_FileIcon),
                            style()->standardIcon(QStyle::SP_BrowserReload),
                            style()->standardIcon(QStyle::SP_FileDialogInfoView)};
    std::vector<std::pair<const TCallTreeNode*, QTreeWidgetItem*>> stack;
    auto* top = new QTreeWidgetItem(tree);
    stack.push_back({&root, top});
    while (!stack.empty()) {
        const auto [node, item] = stack.back();
        stack.pop_back();
        item->setText(0, QString::fromStdString(node->Text));
        item->setData(0, Qt::UserRole, node->Entry);
        // The image index is clamped: 5 shows icon 2 and -1 shows icon 0.
        item->setIcon(0, images[std::clamp(node->Image, 0, 2)]);
        // Children are pushed in reverse, so the first child ends up on top and is popped first.
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back({&*it, nullptr});
        // Children are made in order before the stack pops them.
        for (std::size_t i = 0; i < node->Children.size(); ++i)
            stack[stack.size() - 1 - i].second = new QTreeWidgetItem(item);
    }
    top->setExpanded(true);
    tree->expandItem(top);
    // Every node is expanded, not only the root.
    for (QTreeWidgetItemIterator it(top); *it; ++it)
        (*it)->setExpanded(true);
    tree->setUpdatesEnabled(true);
}

void TFrmCallGraph::ClearGraph() {
    DisplayModel.Clear();
    TVCalled->clear();
    TVCalledBy->clear();
    CBFuncs->clear();
    CBFuncs->setEditText(QString());
    CBClasses->clear();
    // A cleared class box gets "(all)" back, as it had at creation.
    CBClasses->addItem(kAll);
    CBClasses->setEditText(QString());
    PaintBox1->update();
}

// The given list replaces the items, "(all)" included, so the caller decides whether to list it.
// The first item then becomes current.
void TFrmCallGraph::SetClasses(const std::vector<std::string>& classes) {
    CBClasses->clear();
    for (const std::string& name : classes)
        CBClasses->addItem(QString::fromStdString(name));
    CBClassesChoose();
}

void TFrmCallGraph::CBClassesChoose() {
    // Text with no prefix match stays as typed, and FillFunctionBox filters by it.
    const int item = PrefixItem(CBClasses, CBClasses->currentText());
    if (item >= 0) CBClasses->setCurrentIndex(item);
    PopulateMemberfunctions();
}

// "(all)" lists every routine and stays; a chosen class stays when the
// routine belongs to it, else the class box turns to the routine's class, or
// to "(all)" for a routine of no listed class.
void TFrmCallGraph::ShowInFunctionBox(const QString& name) {
    // The name splits at the first dot: "TMain.Run" gives owner "TMain" and member "Run". A name
    // with no dot has no owner.
    const int dot = name.indexOf('.');
    const QString owner = dot >= 0 ? name.left(dot) : QString();
    const QString member = dot >= 0 ? name.mid(dot + 1) : name;
    const QString chosen = CBClasses->currentText();
    bool all = chosen.isEmpty() || chosen == kAll;
    if (!all && chosen.compare(owner, Qt::CaseInsensitive) != 0) {
        int item = owner.isEmpty() ? -1 : CBClasses->findText(owner, Qt::MatchFixedString);
        // A routine of an unlisted class falls back to "(all)". When neither is found, both boxes
        // are left as they are.
        if (item < 0) item = CBClasses->findText(kAll, Qt::MatchFixedString);
        if (item < 0) return;
        CBClasses->setCurrentIndex(item);
        FillFunctionBox();
        all = CBClasses->currentText() == kAll;
    }
    // With "(all)", "TMain.Run" is looked for as "Run [TMain.]", the form that FillFunctionBox
    // lists.
    const QString shown = all && !owner.isEmpty() ? member + " [" + owner + ".]" : member;
    const int item = CBFuncs->findText(shown, Qt::MatchFixedString);
    if (item >= 0) CBFuncs->setCurrentIndex(item);
    // The box is editable: text typed into it stays over an unchanged index, and a routine the
    // box does not list would leave the one shown before. Either way the routine shown is named.
    CBFuncs->setEditText(item >= 0 ? CBFuncs->itemText(item) : shown);
}

void TFrmCallGraph::PopulateMemberfunctions() {
    NoteLastAction("PopulateMemberfunctions");
    FillFunctionBox();
    CBFuncsChoose();
}

// With a class, only routines whose lowercase name starts with "class." are listed, without that
// prefix. With "(all)", "TMain.Run" is listed as "Run [TMain.]" and a name with no dot is listed
// as it is.
void TFrmCallGraph::FillFunctionBox() {
    CBFuncs->clear();
    const QString chosen = CBClasses->currentText();
    const bool all = chosen.isEmpty() || chosen == kAll;
    const std::string prefix = LowerCase(chosen.toStdString()) + ".";
    for (const std::string& name : Graph.Funcs().Items()) {
        if (!all) {
            if (LowerCase(name).starts_with(prefix))
                CBFuncs->addItem(QString::fromStdString(name.substr(prefix.size())));
            continue;
        }
        const std::size_t dot = name.find('.');
        CBFuncs->addItem(QString::fromStdString(
            dot == std::string::npos ? name
                                     : name.substr(dot + 1) + " [" + name.substr(0, dot) + ".]"));
    }
    // The first routine is selected so currentText does not keep stale text.
    if (CBFuncs->count() > 0) CBFuncs->setCurrentIndex(0);
}

void TFrmCallGraph::CBFuncsChoose() {
    const int item = PrefixItem(CBFuncs, CBFuncs->currentText());
    if (item >= 0) CBFuncs->setCurrentIndex(item);
    // With no match the text is empty, and Display still runs with the class prefix alone or an
    // empty name.
    const QString s = item >= 0 ? CBFuncs->itemText(item) : QString();
    const QString classText = CBClasses->currentText();
    QString name;
    // This rebuilds the full name from the listed form. For "Run [TMain.]", at is 3 and ']' is at
    // 11, so mid(5, 6) gives "TMain." and the name becomes "TMain.Run".
    if (const int at = s.indexOf(" ["); at >= 0)
        name = s.mid(at + 2, s.lastIndexOf(']') - at - 2) + s.left(at);
    else if (!classText.isEmpty() && classText != kAll)
        name = classText + "." + s;
    else
        name = s;
    Display(name.toStdString());
}

void TFrmCallGraph::PageControl1Change() {
    NoteLastAction("PageControl1Change " +
                   PageControl1->tabText(PageControl1->currentIndex()).toStdString());
    const bool graphPage = PageControl1->currentIndex() == 0;
    // A layout deferred by a resize while hidden is done only now, when the page becomes visible.
    if (graphPage && NeedsReposition) {
        NeedsReposition = false;
        PositionDisplayEntries();
    }
    // Print and clipboard need the graph page. Export needs a tree page.
    BtnPrinter->setEnabled(graphPage);
    BtnClip->setEnabled(graphPage);
    BtnExport->setEnabled(!graphPage);
    BtnExcel->setEnabled(!graphPage);
}

// Returns the name and entry index of what the popup acts on. On the graph tab this is the box
// PopupEntry names; on a tree tab it is the current item. An empty name and -1 mean nothing.
std::pair<std::string, int> TFrmCallGraph::PopupTarget() const {
    if (PageControl1->currentIndex() == 0) {
        const TDisplayBox* box = DisplayModel.Box(PopupEntry);
        return box ? std::pair{box->Caption, box->Entry} : std::pair{std::string(), -1};
    }
    const QTreeWidget* tree = PageControl1->currentIndex() == 1 ? TVCalled : TVCalledBy;
    const QTreeWidgetItem* item = tree->currentItem();
    if (!item) return {std::string(), -1};
    return {item->text(0).toStdString(), item->data(0, Qt::UserRole).toInt()};
}

void TFrmCallGraph::OpenPopup(const QPoint& globalPos, int boxId) {
    NoteLastAction("PopupMenu1Popup");
    // PopupEntry is set before PopupTarget reads it.
    PopupEntry = boxId;
    const auto [name, entry] = PopupTarget();
    auto* select = findChild<QAction*>("Select1");
    select->setEnabled(!name.empty());
    select->setText(name.empty() ? Texts->GetText("@noselect")
                                 : Texts->GetText("@select") + QString::fromStdString(name));
    findChild<QAction*>("Source1")->setEnabled(entry >= 0 && SourcePort);
    // Back is offered only when the history holds an earlier name to return to.
    findChild<QAction*>("Back1")->setEnabled(DisplayModel.History().size() > 1);
    PopupMenu1->popup(globalPos);
}

// Claiming Ctrl+Backspace here is what makes handleKey receive it. All other keys follow the base
// window.
bool TFrmCallGraph::ownsKey(QKeyCombination key) const {
    return key == QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace) ||
           TFrmChildWin::ownsKey(key);
}

void TFrmCallGraph::handleKey(QKeyCombination key) {
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace)) return Back();
    TFrmChildWin::handleKey(key);
}

void TFrmCallGraph::Back() {
    if (!DisplayModel.Back()) return;
    // After the model steps back, the front of the history is the name to show.
    Display(DisplayModel.History().front());
}

std::vector<std::string> TFrmCallGraph::ExportLines(bool spreadsheet) const {
    // Tab 1 exports the called tree and any other tab the callers tree. Export is disabled on the
    // graph tab.
    const TCallTreeNode& tree =
        PageControl1->currentIndex() == 1 ? DisplayModel.CalledTree() : DisplayModel.CallersTree();
    return TreeExportLines(tree, spreadsheet ? CsvSeparator().toStdString() : "\t");
}

void TFrmCallGraph::BtnExportClick(bool spreadsheet) {
    try {
        // Any failure in making, writing or opening the file ends in an error dialog titled like
        // the window.
        const std::string file = TempFactory.TempFile(spreadsheet ? ".csv" : ".txt");
        std::string text;
        for (const std::string& line : ExportLines(spreadsheet))
            text += line + "\n";
        SafeWriteFile(file, text);
        OpenFileWithDesktop(QString::fromStdString(file));
    } catch (const std::exception& failure) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(failure.what()));
    }
}

void TFrmCallGraph::BtnClipClick() {
    // The page as drawn on screen is put on the clipboard reduced to one bit per pixel.
    QApplication::clipboard()->setPixmap(
        QBitmap::fromImage(PaintBox1->grab().toImage().convertToFormat(QImage::Format_Mono)));
}

void TFrmCallGraph::PrintGraph(QPrinter& printer) {
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // The scale fits the on-screen page into the printer page.
    const double scale =
        PrintScale(page.width(), page.height(), PaintBox1->width(), PaintBox1->height());
    const QSize original = PaintBox1->size();
    // Boxes are placed on a page of the printer's size, measured with the screen font scaled.
    DisplayModel.PositionBoxes(
        static_cast<int>(original.width() * scale + 0.5),
        static_cast<int>(original.height() * scale + 0.5), [&](const std::string& caption) {
            const QFontMetrics metrics(PaintBox1->font());
            return std::pair{
                static_cast<int>(metrics.horizontalAdvance(QString::fromStdString(caption)) *
                                 scale),
                static_cast<int>(metrics.height() * scale)};
        });
    painter.setFont(PaintBox1->font());
    PaintBox1->Draw(painter, true, scale);
    painter.end();
    // The boxes share one model with the screen, so the screen layout must be restored after
    // printing. Without this the page would keep the printer positions.
    PositionDisplayEntries();
}

void TFrmCallGraph::BtnPrinterClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The dialog offers no print-to-file choice.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintGraph(printer);
    QApplication::restoreOverrideCursor();
}

QString CsvSeparator() {
    // Where the decimal point is a comma, as in "1,5", fields are split by ';' so numbers stay
    // whole. Otherwise ',' is used.
    return QLocale().decimalPoint() == QStringLiteral(",") ? QStringLiteral(";")
                                                           : QStringLiteral(",");
}

// --- Host and accessor ---------------------------------------------------------

void TCallGraphWindowHost::ClearWindow() {
    // Clearing, hiding and refreshing do nothing until a window exists. Only ShowWindow creates
    // one.
    if (callGraphWindow) callGraphWindow->ClearGraph();
}

void TCallGraphWindowHost::HideWindow() {
    if (callGraphWindow) callGraphWindow->hide();
}

void TCallGraphWindowHost::ShowWindow(const std::vector<std::string>& classes) {
    TFrmCallGraph* window = FrmCallGraph(Graph);
    // The window is shown before the classes are set, so the display that SetClasses starts finds
    // the graph page visible and lays out at once.
    window->show();
    window->SetClasses(classes);
}

void TCallGraphWindowHost::RefreshClasses(const std::vector<std::string>& classes) {
    if (callGraphWindow) callGraphWindow->SetClasses(classes);
}

TFrmCallGraph* FrmCallGraph(const TCallGraph& graph) {
    // The window is created once, owned by ToolWindowOwner. While it exists, a later call returns
    // it and ignores its graph argument.
    if (!callGraphWindow) callGraphWindow = new TFrmCallGraph(ToolWindowOwner(), graph);
    return callGraphWindow;
}

TFrmCallGraph* FrmCallGraphIfExists() {
    return callGraphWindow;
}
