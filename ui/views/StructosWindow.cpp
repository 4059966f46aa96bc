/*
 * Builds the structure-chart window: a toolbar with the routine list above a scroll area holding a
 * paint box that draws the navigation's current chart. The window owns the canvas, the board, the
 * builder and the navigation, each made over the one before it, and the navigation also refers to
 * the source view. Showing the window, or ChartsReady while it is shown, fills the routine list. A
 * choice in that list goes through ShowChartAt to the navigation, and FitWidth then sizes the
 * paint box. Clicks and Alt+arrows go through Check_Coordinate, while print, clipboard, HTML and
 * report output all render with the current canvas font and branch info.
 */
#include "ui/views/StructosWindow.h"

#include <functional>
#include <stdexcept>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "reports/ReportOutput.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"
#include "ui/kit/ToolBarLook.h"
#include "ui/views/NassiReport.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartHtmlPage.h"
#include "views/ChartImage.h"
#include "views/ChartPagePlayback.h"
#include "views/ChartPainter.h"
#include "views/ChartRecording.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/QtChartCanvas.h"

namespace {

// Guarded pointer to the single window: QPointer turns null when the window is deleted
// (deleteLater in server mode, or FrmStructos_Free), so FrmStructos makes a fresh one on its next
// call.
QPointer<TFrmStructos> structos;

// The chart font: "MS Sans Serif" falls back to DejaVu Sans here.
QFont ChartFont() {
    // Used for the paint box and for the first canvas; tbFont later replaces both with the font
    // the user picks.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// Maps each Alt+arrow key to the direction in which the navigation probes for the next block;
// handleKey walks this table.
const std::pair<Qt::Key, TChartArrow> kArrows[] = {
    {Qt::Key_Left, TChartArrow::Left},
    {Qt::Key_Up, TChartArrow::Up},
    {Qt::Key_Right, TChartArrow::Right},
    {Qt::Key_Down, TChartArrow::Down},
};

}  // namespace

// --- Paint box --------------------------------------------------------------------

TChartPaintBox::TChartPaintBox(TFrmStructos& window) : QWidget(&window), Window(window) {
    setObjectName("PaintBox1");
    // The white background is filled automatically, so the part of the paint box beyond the chart
    // stays white.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Tracking lets mouseMoveEvent run without a button held, so the cursor can change over links.
    setMouseTracking(true);
    setFont(ChartFont());
}

void TChartPaintBox::paintEvent(QPaintEvent*) {
    // Logged before the enabled check, so the log also shows paints that arrive while tbPrint has
    // disabled the window.
    NoteLastAction(std::string("TFrmStructos.PaintBox1Paint; Enabled=") +
                   (Window.isEnabled() ? "Yes" : "No"));
    TCompoundBlock* chart = Window.Nav->Current();
    // While disabled (during printing) or with no current chart, nothing is drawn beyond the white
    // fill.
    if (!Window.isEnabled() || !chart) return;
    QPainter painter(this);
    TChartPainter chartPainter(painter, Window.Canvas->Font(), *Window.Branches);
    chartPainter.Paint(*chart);
    // The highlight is drawn after the whole chart, so it lies on top.
    if (TNassiBlock* selected = Window.Nav->Selected()) chartPainter.Highlight(*selected);
}

void TChartPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    NoteLastAction("TFrmStructos.PaintBox1MouseUp");
    // Only left-button releases select, and only while a chart is current, so no coordinates reach
    // the navigation without a chart.
    if (!Window.isEnabled() || event->button() != Qt::LeftButton) return;
    if (Window.Nav->Current()) Window.Check_Coordinate(event->pos().x(), event->pos().y());
}

void TChartPaintBox::mouseMoveEvent(QMouseEvent* event) {
    TCompoundBlock* chart = Window.Nav->Current();
    if (!chart) return;
    // Over a block whose text IsChartLink accepts, the cursor becomes a hand because a click there
    // follows the link; outside any block the cursor is left as it was.
    if (TNassiBlock* block = BlockAt(*chart, event->pos().x(), event->pos().y()))
        setCursor(IsChartLink(block->Text()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// --- Window -----------------------------------------------------------------------

TFrmStructos::TFrmStructos(QWidget* owner)
    : TFrmChildWin(owner, "TFrmStructos"), ShowNavInfo(!ServerMode) {
    // ShowNavInfo starts true only outside server mode, so the navigation hint appears at most
    // once per window and never in server mode.
    NoteLastAction("TFrmStructos.FormCreate");
    setMinimumHeight(300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    tools->setObjectName("ToolBar1");
    // The HTML page lays its charts out in the hidden window at a fixed width.
    KeepToolBarWholeWhenShown(tools);
    // Makes an auto-raised tool button that takes the toolbar's button style as it is at this
    // point and calls handler on click.
    const auto button = [&](const char* name, const QIcon& icon,
                            const std::function<void()>& handler) {
        auto* b = new QToolButton(tools);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(icon);
        b->setToolButtonStyle(tools->toolButtonStyle());
        tools->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
    };
    button("ToolButton1", ToolIcon("window-close", QStyle::SP_DialogCloseButton), [this] {
        NoteLastAction("TFrmStructos.ToolButton1");
        close();
    });
    button("tbQReport", ToolIcon("document-print-preview", QStyle::SP_FileDialogContentsView),
           [this] { tbQReport(); });
    button("tbHTML", ToolIcon("text-html", QStyle::SP_FileLinkIcon), [this] { tbHTML(); });
    tools->addSeparator();
    // Each item carries a board chart index as its data: FillRoutineList stores it, CBFuncsChange
    // reads it back, and -1 marks the placeholder.
    CBFuncs = new QComboBox(tools);
    CBFuncs->setObjectName("CBFuncs");
    CBFuncs->setMaxVisibleItems(20);
    CBFuncs->setMinimumContentsLength(28);
    CBFuncs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tools->addWidget(CBFuncs);
    tools->addSeparator();
    button("tbClpBrd", ToolIcon("edit-copy", QStyle::SP_FileIcon), [this] { tbClpBrd(); });
    button("tbPrint", ToolIcon("document-print", QStyle::SP_DriveFDIcon), [this] { tbPrint(); });
    button("tbFont", ToolIcon("preferences-desktop-font", QStyle::SP_FileDialogDetailedView),
           [this] { tbFont(); });
    button("tbHelp", ToolIcon("help-contents", QStyle::SP_DialogHelpButton),
           [this] { ShowHelp(this, "index"); });
    layout->addWidget(tools);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    // Not resizable: FitWidth sizes the paint box itself, so the area scrolls whenever the chart
    // is larger than the viewport.
    ScrollBox1->setWidgetResizable(false);
    PaintBox1 = new TChartPaintBox(*this);
    ScrollBox1->setWidget(PaintBox1);
    // Resize events of the viewport reach eventFilter, which refits when a scroll bar appears or
    // disappears.
    ScrollBox1->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);

    // Order matters: the board refers to the canvas, the builder to the board, and the navigation
    // to the board and the source view.
    Canvas = std::make_unique<TQtChartCanvas>(ChartFont(), PaintBox1);
    ChartBoard = std::make_unique<TChartBoard>(*Canvas, 600);
    ChartBuilder = std::make_unique<TChartBuilder>(*ChartBoard);
    // Source still points at the built-in empty view here; SetSourceView rebuilds the navigation
    // later.
    Nav = std::make_unique<TChartNavigation>(*ChartBoard, *Source);
    // activated fires only on a user's choice, not on setCurrentIndex, so Select and
    // FillRoutineList call CBFuncsChange themselves, and Check_Coordinate can move the list
    // without reloading the chart.
    connect(CBFuncs, &QComboBox::activated, this, &TFrmStructos::CBFuncsChange);
    Texts = new TFormTexts(this, objectName());
    resize(760, 560);
    new TFrmSize(this);
}

void TFrmStructos::closeEvent(QCloseEvent* event) {
    TFrmChildWin::closeEvent(event);
    // In server mode an accepted close also deletes the window later, which clears the structos
    // pointer.
    if (event->isAccepted() && ServerMode) deleteLater();
}

TFrmStructos::~TFrmStructos() {
    NoteLastAction("TFrmStructos.FormDestroy");
}

void TFrmStructos::SetSourceView(ISourceLineView* source) {
    // Null falls back to the empty view. The navigation holds a reference to the source, so it is
    // rebuilt over the new one and shown again at the chart index that was current.
    Source = source ? source : &NoSource;
    const int shown = Nav->CurrentIndex();
    Nav = std::make_unique<TChartNavigation>(*ChartBoard, *Source);
    Nav->ShowChart(shown);
}

void TFrmStructos::SetBranchInfo(const IBranchInfo* branches) {
    // Null falls back to the empty branch info; the repaint makes figures appear or disappear at
    // once.
    Branches = branches ? branches : &NoBranches;
    PaintBox1->update();
}

void TFrmStructos::ChartsReady() {
    // The board learns the viewport width before the list is filled, so the charts shown are laid
    // out for it; a hidden window fills its list later in showEvent.
    ChartBoard->SetClientWidth(ScrollBox1->viewport()->width());
    if (isVisible()) FillRoutineList();
}

void TFrmStructos::showEvent(QShowEvent* event) {
    NoteLastAction("TFrmStructos.FormShow");
    TFrmChildWin::showEvent(event);
    if (ShowNavInfo) {
        // Cleared before the box opens, so the hint never repeats on a later show.
        ShowNavInfo = false;
        Dialogs().information(this, Texts->GetText("@information"),
                              DMStrings().GetText("@navinfo"));
    }
    // After each show, charts reached from the list are re-attached to the canvas only if the font
    // is changed again.
    FontChanged = false;
    FillRoutineList();
    CBFuncs->setFocus();
}

void TFrmStructos::FillRoutineList() {
    // Rebuilt from scratch in SortedChartList's order, each item holding its chart's board index.
    CBFuncs->clear();
    for (const TChartListItem& item : SortedChartList(*ChartBoard))
        CBFuncs->addItem(QString::fromStdString(item.Name), item.Index);
    // With no charts, a single placeholder item with data -1 keeps the list from being empty, so
    // ShowChartAt receives -1.
    if (CBFuncs->count() == 0) CBFuncs->addItem(Texts->GetText("@none"), -1);
    CBFuncs->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated.
    CBFuncsChange(0);
}

void TFrmStructos::CBFuncsChange(int item) {
    NoteLastAction("TFrmStructos.CBFuncsChange");
    // The stored board index, not the row, picks the chart; true makes ShowChartAt scroll back to
    // the top.
    ShowChartAt(CBFuncs->itemData(item).toInt(), true);
}

void TFrmStructos::ShowChartAt(int index, bool resizeBox) {
    Nav->ShowChart(index);
    if (TCompoundBlock* chart = Nav->Current()) {
        // After a font change, each chart reached is re-attached through AttachCanvas, so that its
        // measurements use the new canvas.
        if (FontChanged) AttachCanvas(*chart);
        // resizeBox only decides whether to scroll back to the top; FitWidth runs either way.
        if (resizeBox) ScrollBox1->verticalScrollBar()->setValue(0);
        FitWidth();
    }
    // The repaint runs even without a chart, so the previous chart disappears.
    PaintBox1->update();
}

void TFrmStructos::FitWidth() {
    const QSize view = ScrollBox1->viewport()->size();
    TCompoundBlock* chart = Nav->Current();
    if (!chart) {
        // Without a chart the box just matches the viewport, so no scroll bars appear.
        PaintBox1->resize(view);
        return;
    }
    // The chart is first laid out at the viewport's width; WidenForCaseColumns may then make it
    // wider.
    chart->SetWidth(view.width());
    WidenForCaseColumns(*chart);
    // Blocks that cannot narrow further may reach beyond the chart's width.
    int right = chart->Width();
    ForEachBlock(*chart, [&right](const TNassiBlock& block) {
        right = std::max(right, block.AbsLeft() + block.Width());
    });
    // Example: a 500 x 400 viewport, a block at AbsLeft 420 with Width 150 and a chart 700 high
    // give a box of 570 x 701, so both scroll bars appear.
    PaintBox1->resize(std::max(view.width(), right), std::max(view.height(), chart->Height() + 1));
}

void TFrmStructos::resizeEvent(QResizeEvent* event) {
    TFrmChildWin::resizeEvent(event);
    NoteLastAction("TFrmStructos.ScrollBox1Resize");
    // The window's own resize refits too; viewport-only changes come through eventFilter.
    FitWidth();
}

// The window also sees the application's events (as every tool window does),
// some before its own widgets exist.
bool TFrmStructos::eventFilter(QObject* watched, QEvent* event) {
    // The null checks cover events that arrive before the constructor has made these members.
    // Fitting skips the viewport resize that FitWidth itself causes, for example when growing the
    // box brings in a scroll bar, so the refit does not recurse.
    if (event->type() == QEvent::Resize && ScrollBox1 && PaintBox1 && Nav &&
        watched == ScrollBox1->viewport() && !Fitting) {
        Fitting = true;
        FitWidth();
        Fitting = false;
    }
    return TFrmChildWin::eventFilter(watched, event);
}

void TFrmStructos::Select(const QString& name) {
    NoteLastAction("TFrmStructos.Select " + name.toStdString());
    // MatchFixedString compares the whole text without regard to case; the first match wins, and a
    // name that is not in the list is ignored.
    const int item = CBFuncs->findText(name, Qt::MatchFixedString);
    if (item < 0) return;
    CBFuncs->setCurrentIndex(item);
    CBFuncsChange(item);
}

void TFrmStructos::Check_Coordinate(int x, int y) {
    NoteLastAction("TFrmStructos.Check_Coordinate");
    // Comparing with the index from before the click tells a followed link from a plain selection;
    // a false result means nothing changed, so nothing is repainted.
    const int before = Nav->CurrentIndex();
    if (!Nav->CheckCoordinate(x, y)) return;
    if (Nav->CurrentIndex() != before) {
        // A link was followed: the list shows the chart reached.
        const int item = CBFuncs->findData(Nav->CurrentIndex());
        if (item >= 0) CBFuncs->setCurrentIndex(item);
        FitWidth();
    }
    PaintBox1->update();
}

// Alt with arrows or PageUp/PageDown is claimed only while a chart is shown; otherwise the base
// window decides.
bool TFrmStructos::ownsKey(QKeyCombination key) const {
    if (key.keyboardModifiers() == Qt::AltModifier && Nav->Current()) {
        switch (key.key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return true;
            default:
                break;
        }
    }
    return TFrmChildWin::ownsKey(key);
}

void TFrmStructos::handleKey(QKeyCombination key) {
    if (key.keyboardModifiers() != Qt::AltModifier || !Nav->Current())
        return TFrmChildWin::handleKey(key);
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // PageUp and PageDown move the scroll area by 10 pixels, not by a page.
    if (key.key() == Qt::Key_PageUp) return bar->setValue(bar->value() - 10);
    if (key.key() == Qt::Key_PageDown) return bar->setValue(bar->value() + 10);
    for (const auto& [code, arrow] : kArrows) {
        if (key.key() != code) continue;
        // The navigation gives a point in the arrow's direction from the selection; clicking there
        // through Check_Coordinate selects the block found or follows its link, and the view then
        // scrolls to the new selection's top-left corner.
        const auto [x, y] = Nav->ProbePoint(arrow);
        Check_Coordinate(x, y);
        if (TNassiBlock* selected = Nav->Selected())
            ScrollBox1->ensureVisible(selected->AbsLeft(), selected->AbsTop());
    }
}

QImage TFrmStructos::CurrentImage() const {
    // Precondition: a chart is current, because the pointer is dereferenced; tbClpBrd and
    // PrintCurrent check this first.
    return RenderChartToImage(*Nav->Current(), Canvas->Font(), *Branches);
}

QString TFrmStructos::CurrentChartName() const {
    const int index = ChartBoard->IndexOfChart(Nav->Current());
    // A negative index (no chart found on the board) gives an empty name.
    return index < 0 ? QString() : QString::fromStdString(ChartBoard->ChartName(index));
}

bool TFrmStructos::PrintCurrent(QPrinter& printer) {
    TCompoundBlock* chart = Nav->Current();
    // No chart counts as printed, so no error box follows.
    if (!chart) return true;
    const QImage image = CurrentImage();
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The routine's name heads the page, so that the sheet says which routine it shows.
    const QString name = CurrentChartName();
    QFont heading = Canvas->Font();
    heading.setPointSizeF(14);
    heading.setUnderline(true);
    painter.setFont(heading);
    const QRect page = painter.viewport();
    // The heading band is one and a half line heights of the 14-point font, measured on the
    // printer: a line of 60 device pixels gives a 90-pixel band.
    const int headingHeight = QFontMetrics(heading, &printer).height() * 3 / 2;
    painter.drawText(QRect(page.x(), page.y(), page.width(), headingHeight),
                     Qt::AlignLeft | Qt::AlignTop, name);
    const QRect room = page.adjusted(0, headingHeight, 0, 0);
    // The image is scaled to the largest size that fits below the heading while keeping its aspect
    // ratio, so it can be enlarged as well as reduced, anchored at the top left.
    painter.drawImage(QRect(room.topLeft(), image.size().scaled(room.size(), Qt::KeepAspectRatio)),
                      image);
    // end() tells whether the output to the printer or PDF file was finished.
    return painter.end();
}

void TFrmStructos::tbPrint() {
    NoteLastAction("TFrmStructos.tbPrint");
    if (!Nav->Current()) return;
    QPrinter printer;
    // An empty list of printers selects the PDF path.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the print dialog offers nothing to print on: the
        // chart goes into a PDF file instead, as the report preview offers.
        // The proposed file lies beside the unit and is named by the routine and the unit.
        const QFileInfo unit(QString::fromStdString(SourceFile));
        const QString proposed = unit.absoluteDir().filePath(
            DocumentName(CurrentChartName() + " (" + unit.fileName() + ")"));
        QString file = Dialogs().saveFile(this, Texts->GetText("@printpdf"), proposed,
                                          QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty()) return;
        // A name without a suffix gets .pdf; a name with any other suffix is kept as it is.
        if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // While printing, the title says so, a wait cursor shows and the window is disabled, so paint
    // and click handlers do nothing; all three are restored before any error box appears.
    const QString caption = windowTitle();
    setWindowTitle(Texts->GetText("@print"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const bool printed = PrintCurrent(printer);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    setWindowTitle(caption);
    update();
    if (!printed) Dialogs().error(this, caption, Texts->GetText("@printfailed"));
}

void TFrmStructos::tbFont() {
    NoteLastAction("TFrmStructos.tbFont");
    bool ok = false;
    // The dialog starts from the paint box's current font.
    const QFont chosen = QFontDialog::getFont(&ok, PaintBox1->font(), this);
    if (!ok) return;
    FontChanged = true;
    QFont font = Canvas->Font();
    // Only the family and the size are taken from the choice; other attributes of the current
    // canvas font stay.
    font.setFamily(chosen.family());
    // The pixel size is used when the dialog returned one; Qt gives -1 for a font sized in points,
    // and then the point size is used.
    if (chosen.pixelSize() > 0)
        font.setPixelSize(chosen.pixelSize());
    else
        font.setPointSizeF(chosen.pointSizeF());
    PaintBox1->setFont(font);
    // The board moves to the new canvas, and the shown chart is re-attached at once; other charts
    // are re-attached in ShowChartAt as they are reached, because FontChanged is now set.
    Canvas = std::make_unique<TQtChartCanvas>(font, PaintBox1);
    ChartBoard->SetCanvas(*Canvas);
    if (TCompoundBlock* chart = Nav->Current()) {
        AttachCanvas(*chart);
        FitWidth();
    }
    PaintBox1->update();
}

void TFrmStructos::tbClpBrd() {
    NoteLastAction("TFrmStructos.tbClpBrd");
    if (Nav->Current()) QApplication::clipboard()->setImage(CurrentImage());
}

std::string TFrmStructos::CreateHTMLReport(const std::vector<std::string>& parseErrors) {
    NoteLastAction("TFrmStructos.CreateHTMLReport");
    std::vector<THtmlChart> charts;
    for (std::size_t i = 0; i < ChartBoard->ChartCount(); ++i) {
        // Nothing is rendered here: each entry stores a function that renders its chart, held by
        // reference, with the font and branch info current when it is called.
        TCompoundBlock& root = ChartBoard->Chart(i);
        charts.push_back({ChartBoard->ChartName(i), root.Description(), [this, &root] {
                              return RenderChartToImage(root, Canvas->Font(), *Branches);
                          }});
    }
    // Throws when a file cannot be written; tbHTML catches this.
    return WriteChartHtmlPage(TempFactory, charts, QDateTime::currentDateTime(), CgiMode,
                              parseErrors);
}

std::unique_ptr<TChartRecording> TFrmStructos::NewChartRecording() {
    // Each canvas the recording asks for uses the font current at that call, and the recording
    // starts at the board's client width that ChartsReady set.
    return std::make_unique<TChartRecording>(
        [this] { return std::make_unique<TQtChartCanvas>(Canvas->Font(), PaintBox1); },
        ChartBoard->ClientWidth());
}

std::string TFrmStructos::CreateHTMLReport(const TChartRecording& recording,
                                           const std::vector<std::string>& parseErrors) {
    NoteLastAction("TFrmStructos.CreateHTMLReport (recorded)");
    // Played charts render the same way as the live page, with this window's font and branch info.
    const TChartPlayback playback{[this](TCompoundBlock& root) {
        return RenderChartToImage(root, Canvas->Font(), *Branches);
    }};
    return WritePlayedChartHtmlPage(TempFactory, recording, playback, QDateTime::currentDateTime(),
                                    CgiMode, parseErrors);
}

void TFrmStructos::tbHTML() {
    NoteLastAction("TFrmStructos.tbHTML");
    // The wait cursor is restored on both the success and the exception path before any box is
    // shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString page = QString::fromStdString(CreateHTMLReport());
        const bool opened = OpenFileWithDesktop(page);
        QApplication::restoreOverrideCursor();
        // When the desktop cannot open the page, its path replaces %s in the message, so the user
        // can open it by hand.
        if (!opened)
            Dialogs().information(this, windowTitle(),
                                  Texts->GetText("@nobrowser").replace("%s", page));
        return;
    } catch (const std::exception& failure) {
        QApplication::restoreOverrideCursor();
        Dialogs().error(this, windowTitle(), QString::fromStdString(failure.what()));
    }
}

void TFrmStructos::tbQReport() {
    NoteLastAction("TFrmStructos.tbQReport");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Files that cannot be written are reported through CannotWrite, in an error box on this
    // window.
    DisplayNassiReport(*ChartBoard, Canvas->Font(), *Branches, SourceFile, this,
                       [this](const QString& file) { CannotWrite(file); });
    QApplication::restoreOverrideCursor();
}

void TFrmStructos::CannotWrite(const QString& file) {
    Dialogs().error(this, windowTitle(), Texts->GetText("@cannotwrite").replace("%s", file));
}

TFrmStructos* FrmStructos() {
    // Made on the first call, and again after an earlier window was deleted, since the QPointer
    // has then turned null.
    if (!structos) structos = new TFrmStructos(ToolWindowOwner());
    return structos;
}

TFrmStructos* FrmStructosIfExists() {
    return structos;
}

void FrmStructos_Free() {
    if (!structos) return;
    // close() runs the normal close handling first; the deletion then turns the QPointer null, so
    // the next FrmStructos call makes a new window.
    structos->close();
    delete structos.data();
}
