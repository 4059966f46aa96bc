#include "ui/kit/FormPlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/QSettingsStore.h"
#include "ui/kit/ToolWindow.h"

namespace {

// A coordinate or size outside these bounds is no placement anybody made: it
// is ignored, and the window keeps what it has.
constexpr std::int64_t kFarthest = 100000;

int valueOr(const ISettingsStore& settings, const char* name, int current, std::int64_t least) {
    const auto stored = settings.ReadInteger(name);
    return stored && *stored >= least && *stored <= kFarthest ? static_cast<int>(*stored) : current;
}

// The horizontal header of a list, or nullptr.
const QHeaderView* columnsOf(const QAbstractItemView* list) {
    if (const auto* table = qobject_cast<const QTableView*>(list)) return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(list)) return tree->header();
    return nullptr;
}

// How much wider `list` must be to show every column: the last one (which
// takes the rest) with at least its caption.
int missingWidth(const QAbstractItemView* list) {
    const QHeaderView* header = columnsOf(list);
    if (!header || header->isHidden() || header->count() == 0) return 0;
    int needed = 0;
    int lastVisual = -1;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual))) lastVisual = visual;
    for (int visual = 0; visual <= lastVisual; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        needed +=
            visual == lastVisual ? header->sectionSizeHint(logical) : header->sectionSize(logical);
    }
    return std::max(0, needed - list->viewport()->width());
}

// The frame `frame` moved (and if need be shrunk) into `area`.
QRect inside(QRect frame, const QRect& area) {
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

// The margins of the frame the window manager gave `window`, as Qt last
// learnt them (a hidden window keeps them); none before it framed the window,
// or without a window manager.
QMargins framedMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // While the window manager frames the window, Qt may know the frame's
    // corner before its size (a frame of 1x1), or its size of an earlier
    // request: that is no frame yet. A frame has borders of one width left
    // and right, and its title bar at the top.
    if (!frame.contains(client)) return {};
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    if (margins.left() != margins.right() || margins.top() < margins.bottom()) return {};
    return margins;
}

// The margins of the frame the window manager gave the shown `window`.
QMargins ownFrameMargins(const QWidget* window) {
    return window->isVisible() ? framedMargins(window) : QMargins();
}

// Maximised or full screen: the window manager decides where it stands.
bool FillsTheScreen(const QWidget* window) {
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Marks a dialog that opens where tool windows open, not over its parent.
constexpr const char* kAsToolWindow = "wickamOpensAsToolWindow";

// Windows that open without a placement of their own step this far right
// and down from the one opened before, and start again after a few steps.
constexpr int kCascadeStep = 24;
constexpr int kCascadeSteps = 6;
int cascadeCount = 0;

// Windows placed for the first time while the main window was not shown yet.
std::vector<QPointer<QWidget>> placedBeforeMainWindow;

// The part of `area` that the main window leaves free below (or, when more
// is free there, above) its frame, from the main window's left edge; all of
// `area` when the main window covers (nearly) all of it.
QRect besideMainFrame(const QWidget* window, const QRect& area) {
    QRect free = area;
    const QWidget* main = ToolWindowOwner();
    if (main && main != window) {
        // A window shown while the program starts (a project named on the
        // command line, a question) may come before the main window: it goes
        // below where the main window will stand, and again below its frame
        // once that is shown (only then is the frame's size known).
        if (!main->isVisible()) placedBeforeMainWindow.emplace_back(const_cast<QWidget*>(window));
        const QRect mainFrame = main->isVisible()
                                    ? main->frameGeometry()
                                    : main->geometry().marginsAdded(FrameMargins(main));
        const int below = area.bottom() - mainFrame.bottom();
        const int above = mainFrame.top() - area.top();
        if (below >= above)
            free.setTop(mainFrame.bottom() + 1);
        else
            free.setBottom(mainFrame.top() - 1);
        free.setLeft(std::clamp(mainFrame.left(), area.left(), area.right()));
        // A main window over (nearly) the whole screen leaves no room: then
        // the window goes where the screen has room.
        if (free.height() < area.height() / 4 || free.width() < area.width() / 4) free = area;
    }
    return free;
}

qint64 surface(const QRect& rect) {
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The frame `placed` (inside `free`) in the corner of `free` where it covers
// least of `opener`; `placed` itself where no corner covers less.
QRect coveringLeast(const QRect& placed, const QRect& free, const QRect& opener) {
    QRect best = placed;
    for (const QRect& corner :
         {QRect(free.topLeft(), placed.size()),
          QRect(QPoint(free.right() + 1 - placed.width(), free.top()), placed.size()),
          QRect(QPoint(free.left(), free.bottom() + 1 - placed.height()), placed.size()),
          QRect(free.bottomRight() + QPoint(1, 1) - QPoint(placed.width(), placed.height()),
                placed.size())}) {
        const QRect there = inside(corner, free);
        if (surface(there.intersected(opener)) < surface(best.intersected(opener))) best = there;
    }
    return best;
}

// The frame `placed` (inside `free`) moved off `opener`'s frame: into the
// largest part of `free` beside, below or above the opener that holds the
// frame `least`, and shrunk to that part; where no part is large enough, into
// the corner of `free` where it covers least of the opener, so that the
// opener's side stays in sight. `placed` as it is when it does not cover the
// opener.
QRect awayFrom(const QRect& placed, const QRect& free, const QRect& opener, const QSize& least) {
    if (opener.isEmpty() || !placed.intersects(opener)) return placed;
    std::array<QRect, 4> parts{free, free, free, free};
    parts[0].setLeft(opener.right() + 1);
    parts[1].setRight(opener.left() - 1);
    parts[2].setTop(opener.bottom() + 1);
    parts[3].setBottom(opener.top() - 1);
    std::optional<QRect> best;
    for (QRect part : parts) {
        part = part.intersected(free);
        if (part.width() < least.width() || part.height() < least.height()) continue;
        const QRect there = inside(QRect(part.topLeft(), placed.size()), part);
        if (!best || surface(there) > surface(*best)) best = there;
    }
    return best.value_or(coveringLeast(placed, free, opener));
}

// The window the user worked in last, the main window aside: where a
// command of a window is carried out through the main window (a unit opened
// from the project manager), the main window may be active when the window
// the command opens shows.
QPointer<const QWidget> lastWorkedIn;

// The window the user opened `window` from: the window he worked in last,
// unless that is the main window, whose bars every window leaves free anyway.
const QWidget* openerOf(const QWidget* window) {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* opener = active && active != ToolWindowOwner() ? active : lastWorkedIn.get();
    if (!opener || opener == window || opener == ToolWindowOwner() || !opener->isVisible())
        return nullptr;
    return opener;
}

// Where `window`, whose frame is `size`, opens for the first time: in the
// part of `area` that the main window leaves free (besideMainFrame), at the
// main window's left edge, cascaded from the windows that opened before,
// fitted into that part, and off the window it was opened from where the
// screen has room for most of it beside that. The main window itself opens at the
// area's corner.
QRect besideMainWindow(QWidget* window, const QSize& size, const QRect& area) {
    if (ToolWindowOwner() == window) return inside(QRect(area.topLeft(), size), area);
    const QRect free = besideMainFrame(window, area);
    const int step = kCascadeStep * (cascadeCount++ % kCascadeSteps);
    const QRect cascaded = inside(QRect(free.topLeft() + QPoint(step, step), size), free);
    const QWidget* opener = openerOf(window);
    if (!opener) return cascaded;
    // Shrunk by a fifth at most: a window much smaller than it was made may
    // grow back over its neighbour once its content fills it.
    const QSize least =
        MinimumUsefulSize(window).grownBy(FrameMargins(window)).expandedTo(cascaded.size() * 4 / 5);
    return awayFrom(cascaded, free, opener->frameGeometry(), least);
}

// Where the box `window` (a dialog or a message box), whose frame is `size`,
// opens: centred over the window it belongs to (its parent's, else the
// active one), on the screen, and moved below (else above, else beside) the
// main window's bars where it would cover them and the screen has room for
// it there; taller than that room, it covers as little of them as it can.
QRect overItsWindow(const QWidget* window, const QSize& size, const QRect& area) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible()) parent = QApplication::activeWindow();
    if (!parent || parent == window || !parent->isVisible()) parent = ToolWindowOwner();
    QRect box(QPoint(), size);
    box.moveCenter(parent ? parent->frameGeometry().center() : area.center());
    box = inside(box, area);
    const QRect bars = MainWindowBars();
    if (bars.isEmpty() || !box.intersects(bars)) return box;
    QRect below = box;
    below.moveTop(bars.bottom() + 1);
    QRect above = box;
    above.moveBottom(bars.top() - 1);
    QRect right = box;
    right.moveLeft(bars.right() + 1);
    QRect left = box;
    left.moveRight(bars.left() - 1);
    for (const QRect& free : {below, above, right, left})
        if (area.contains(free)) return free;
    return inside(below, area);
}

// The windows placed before the main window showed go below it now that it
// stands where it stays; `framed`: its frame is known, which is the last time.
void placeAgainBelowMainWindow(bool framed) {
    for (const QPointer<QWidget>& window : placedBeforeMainWindow)
        if (window && window->isVisible())
            PlaceFrame(window, besideMainWindow(window, window->frameGeometry().size(),
                                                window->screen()->availableGeometry()));
    if (framed) placedBeforeMainWindow.clear();
}

constexpr std::array<const char*, 4> kPlacementValues = {"x", "y", "w", "h"};
using TStoredPlacement = std::array<std::optional<std::int64_t>, kPlacementValues.size()>;

// The placements as they were stored before being kept; none while not kept.
std::optional<std::map<QString, TStoredPlacement>> keptPlacements;

// Notes the placement stored for `name` when kept and not yet noted.
void notePlacement(const QString& name) {
    if (!keptPlacements || keptPlacements->contains(name)) return;
    const TQSettingsStore settings(name);
    TStoredPlacement stored;
    for (std::size_t i = 0; i < kPlacementValues.size(); ++i)
        stored[i] = settings.ReadInteger(kPlacementValues[i]);
    keptPlacements->emplace(name, stored);
}

// A window that keeps no placement of its own is placed when it is first
// shown, as one that does: a dialog or message box over the window it
// belongs to (overItsWindow), any other window, and a dialog marked to open
// as one (OpenAsToolWindow), where tool windows open (besideMainWindow).
// Windows the program placed before showing them, the main window, frameless
// ones (which place themselves) and pop-ups are left alone. A box whose size
// changes before it is first painted (a message box sizes itself as it
// shows, a print dialog once it found its printers) is placed again by its
// new size until it is painted in its frame.
class TFirstShowPlacement : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                if (!event->spontaneous()) placeFirstTime(qobject_cast<QWidget*>(watched));
                break;
            case QEvent::WindowActivate:
                if (auto* window = qobject_cast<QWidget*>(watched);
                    window && window->isWindow() && window != ToolWindowOwner() &&
                    !(window->windowFlags() & Qt::FramelessWindowHint) &&
                    window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
                    lastWorkedIn = window;
                break;
            case QEvent::Resize:
                if (auto* window = qobject_cast<QWidget*>(watched);
                    window && window->property(kPlacing).toBool())
                    placeBox(window);
                break;
            case QEvent::Paint:
                // Placed for good once painted in its frame (or without a
                // window manager, where the main window has no frame either).
                if (auto* window = qobject_cast<QWidget*>(watched);
                    window && window->property(kPlacing).toBool() &&
                    (!ownFrameMargins(window).isNull() || !ToolWindowOwner() ||
                     ownFrameMargins(ToolWindowOwner()).isNull()))
                    window->setProperty(kPlacing, false);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    static constexpr const char* kPlaced = "wickamPlacedOnce";
    // A box placed by its size until it is first painted.
    static constexpr const char* kPlacing = "wickamPlacingBox";

    static bool placesItself(const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        return (type != Qt::Window && type != Qt::Dialog) ||
               (window->windowFlags() & Qt::FramelessWindowHint) ||
               window->findChild<TFrmSize*>(QString(), Qt::FindDirectChildrenOnly) ||
               window->testAttribute(Qt::WA_Moved) || FillsTheScreen(window);
    }

    static void placeFirstTime(QWidget* window) {
        const QWidget* main = ToolWindowOwner();
        if (!window || !window->isWindow() || window->property(kPlaced).toBool() || !main ||
            window == main || !main->isVisible())
            return;
        window->setProperty(kPlaced, true);
        if (placesItself(window)) return;
        auto* keeper = window->findChild<TOnScreenKeeper*>(QString(), Qt::FindDirectChildrenOnly);
        if (!keeper) keeper = new TOnScreenKeeper(window);
        // Qt may already have asked for a place of its own (a dialog centres
        // itself as it shows): a late answer to that is asked again too.
        keeper->Asked(window->geometry().marginsAdded(FrameMargins(window)), window->geometry());
        if (qobject_cast<QDialog*>(window) && !window->property(kAsToolWindow).toBool()) {
            window->setProperty(kPlacing, true);
            placeBox(window);
            return;
        }
        const QSize frame = window->size().grownBy(FrameMargins(window));
        PlaceFrame(window, besideMainWindow(window, frame, window->screen()->availableGeometry()));
    }

    static void placeBox(QWidget* window) {
        const QSize frame = window->size().grownBy(FrameMargins(window));
        PlaceFrame(window, overItsWindow(window, frame, window->screen()->availableGeometry()));
    }
};

void placeWindowsWithoutPlacement() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    qApp->installEventFilter(new TFirstShowPlacement(qApp));
}

}  // namespace

QRect MainWindowBars() {
    const auto* main = qobject_cast<const QMainWindow*>(ToolWindowOwner());
    if (!main || !main->isVisible()) return {};
    QList<const QWidget*> bars;
    if (main->menuWidget() && main->menuWidget()->isVisible()) bars << main->menuWidget();
    for (const QToolBar* bar : main->findChildren<QToolBar*>())
        if (bar->window() == main && bar->isVisible()) bars << bar;
    if (bars.isEmpty()) return {};
    QRect strip = main->frameGeometry();
    int lowest = strip.top();
    for (const QWidget* bar : bars)
        lowest = std::max(lowest, bar->mapToGlobal(QPoint(0, bar->height() - 1)).y());
    strip.setBottom(lowest);
    return strip;
}

void OpenAsToolWindow(QWidget* window) {
    window->setProperty(kAsToolWindow, true);
}

void PlacementKeeping::Keep() {
    if (!keptPlacements) keptPlacements.emplace();
}

void PlacementKeeping::GiveBack() {
    if (!keptPlacements) return;
    const std::map<QString, TStoredPlacement> kept = std::move(*keptPlacements);
    keptPlacements.reset();
    for (const auto& [name, stored] : kept) {
        {
            TQSettingsStore settings(name);
            for (std::size_t i = 0; i < kPlacementValues.size(); ++i) {
                if (stored[i])
                    settings.WriteInteger(kPlacementValues[i], *stored[i]);
                else
                    settings.DeleteValue(kPlacementValues[i]);
            }
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == name && !window->isVisible())
                if (auto* placement =
                        window->findChild<TFrmSize*>(QString(), Qt::FindDirectChildrenOnly))
                    placement->RestorePlacement();
    }
}

QSize MinimumUsefulSize(QWidget* window) {
    if (window->layout()) window->layout()->activate();
    QSize size = window->minimumSizeHint().expandedTo(window->minimumSize());
    int missing = 0;
    for (const QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
        if (list->isVisibleTo(window)) missing = std::max(missing, missingWidth(list));
    for (const QToolBar* bar : window->findChildren<QToolBar*>())
        if (bar->isVisibleTo(window))
            missing = std::max(missing, bar->sizeHint().width() - bar->width());
    return missing > 0 ? size.expandedTo(QSize(window->width() + missing, 0)) : size;
}

void PlaceOnScreen(QWidget* window, const QRect& frame) {
    const QMargins margins = FrameMargins(window);
    QRect wanted = frame;
    wanted.setSize(frame.size().expandedTo(MinimumUsefulSize(window).grownBy(margins)));
    PlaceFrame(window, inside(wanted, window->screen()->availableGeometry()));
}

QMargins FrameMargins(const QWidget* window) {
    // A window without a frame has none, whatever the others have.
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    const QMargins own = ownFrameMargins(window);
    if (!own.isNull()) return own;
    const QWidget* main = ToolWindowOwner();
    if (main && main != window) {
        const QMargins mainMargins = ownFrameMargins(main);
        if (!mainMargins.isNull()) return mainMargins;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || other->windowType() == Qt::Popup ||
            other->windowType() == Qt::ToolTip)
            continue;
        const QMargins margins = ownFrameMargins(other);
        if (!margins.isNull()) return margins;
    }
    return {};
}

void PlaceFrame(QWidget* window, const QRect& frame) {
    const QMargins own = ownFrameMargins(window);
    const QRect client = frame.marginsRemoved(own.isNull() ? FrameMargins(window) : own);
    if (auto* keeper = window->findChild<TOnScreenKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        keeper->Asked(frame, client);
    QWindow* native = window->windowHandle();
    if (!own.isNull() || !native) {
        // Framed, or not made yet (the frame's corner then goes to the
        // window manager with the window): move() places the frame.
        window->move(frame.topLeft());
        window->resize(client.size());
        return;
    }
    // Made but not framed yet: QWidget::move() would take the corner for the
    // client's. The widget keeps the estimated client rectangle (so that
    // showing it sets no other), and the native window asks for the frame's
    // corner, which the window manager keeps whatever the frame's size. A
    // window manager still busy framing the window may drop the request: the
    // keeper asks again once the frame is there.
    window->setGeometry(client);
    native->setFramePosition(frame.topLeft());
}

TFrmSize::TFrmSize(QWidget* owner) : QObject(owner), owner_(owner) {
    placeWindowsWithoutPlacement();
    // The keeper fits what this places when first shown: Qt asks the filter
    // installed last first.
    new TOnScreenKeeper(owner_);
    owner_->installEventFilter(this);
    RestorePlacement();
}

QRect TFrmSize::ReadPlacement(const ISettingsStore& settings, const QRect& current) {
    return {valueOr(settings, "x", current.x(), -kFarthest),
            valueOr(settings, "y", current.y(), -kFarthest),
            valueOr(settings, "w", current.width(), 1),
            valueOr(settings, "h", current.height(), 1)};
}

void TFrmSize::WritePlacement(ISettingsStore& settings, const QRect& normal) {
    settings.WriteInteger("x", normal.x());
    settings.WriteInteger("y", normal.y());
    settings.WriteInteger("w", normal.width());
    settings.WriteInteger("h", normal.height());
}

void TFrmSize::SavePlacement() {
    notePlacement(owner_->objectName());
    TQSettingsStore settings(owner_->objectName());
    const bool normalState = !(owner_->windowState() &
                               (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    WritePlacement(settings, normalState ? owner_->geometry() : owner_->normalGeometry());
}

void TFrmSize::RestorePlacement() {
    const TQSettingsStore settings(owner_->objectName());
    const QRect stored = ReadPlacement(settings, owner_->geometry());
    firstPlacement_ = !settings.ReadInteger("x") && !settings.ReadInteger("y");
    if (firstPlacement_) {
        // Placed anew below the main window when next shown.
        owner_->setAttribute(Qt::WA_Moved, false);
        owner_->resize(stored.size());
        return;
    }
    const QRect area = owner_->screen()->availableGeometry();
    const QMargins margins = FrameMargins(owner_);
    if (margins.isNull()) {
        // Nothing framed to tell the frame's size: the client goes where it
        // was (so that the window never creeps by its title bar), and the
        // keeper fits the frame once it is known.
        owner_->setGeometry(inside(stored, area));
        return;
    }
    PlaceFrame(owner_, inside(stored.marginsAdded(margins), area));
}

void TFrmSize::placeFirstTime() {
    // A window the program placed before showing it keeps that place (a
    // dialog's own centring does not count: Qt takes its mark back).
    if (firstPlacement_ && !owner_->testAttribute(Qt::WA_Moved) && !FillsTheScreen(owner_)) {
        const QSize frame = owner_->size().grownBy(FrameMargins(owner_));
        PlaceFrame(owner_, besideMainWindow(owner_, frame, owner_->screen()->availableGeometry()));
    }
    firstPlacement_ = false;
}

TOnScreenKeeper::TOnScreenKeeper(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

void TOnScreenKeeper::fit() {
    if (FillsTheScreen(window_)) return;
    const QRect frame = window_->geometry().marginsAdded(FrameMargins(window_));
    const QRect fitted = inside(frame, window_->screen()->availableGeometry());
    if (fitted != frame) PlaceFrame(window_, fitted);
}

void TOnScreenKeeper::Asked(const QRect& frame, const QRect& client) {
    // The frame's corner, and where the frame lands when a window manager
    // takes the client's corner for the frame's, or the frame's for the
    // client's; each coordinate on its own, as one may be read one way and
    // the other the other way.
    const QPoint inset = client.topLeft() - frame.topLeft();
    for (const int x : {frame.left(), client.x(), frame.left() - inset.x()})
        for (const int y : {frame.top(), client.y(), frame.top() - inset.y()})
            askedCorners_.emplace_back(x, y);
    wanted_ = frame;
    wantedSize_ = client.size();
    settleLater();
}

void TOnScreenKeeper::settleLater() {
    ++asking_;
    for (const int after : kSettleChecksMs)
        QTimer::singleShot(after, this, [this, asking = asking_] {
            if (asking == asking_) settle();
        });
}

QRect TOnScreenKeeper::wantedAtItsSize() const {
    // The window may have grown since (its texts in another language, a
    // dialog that sized itself as it showed): asking for the size asked
    // before would undo that. A late answer may have shrunk it to a size
    // asked for earlier: that is undone. The sizes are the client's: the
    // frame asked for was estimated, by margins that may not be its own.
    const QMargins margins = FrameMargins(window_);
    const QRect frame = window_->geometry().marginsAdded(margins);
    if (!wanted_) return inside(frame, window_->screen()->availableGeometry());
    const QSize client = window_->size().expandedTo(wantedSize_);
    return inside(QRect(wanted_->topLeft(), client.grownBy(margins)),
                  window_->screen()->availableGeometry());
}

void TOnScreenKeeper::fitFramed() {
    if (FillsTheScreen(window_)) return;
    const QRect wanted = wantedAtItsSize();
    if (wanted != window_->frameGeometry()) PlaceFrame(window_, wanted);
}

bool TOnScreenKeeper::standsWhereAskedBefore() const {
    if (!wanted_ || FillsTheScreen(window_)) return false;
    // Through the desktop's margins: Qt may lose a frame's own for a while
    // and take the client's corner for the frame's.
    const QPoint corner = window_->geometry().marginsAdded(FrameMargins(window_)).topLeft();
    return corner != wanted_->topLeft() &&
           std::find(askedCorners_.begin(), askedCorners_.end(), corner) != askedCorners_.end();
}

bool TOnScreenKeeper::askAgainIfStale() {
    if (askedAgain_ >= kMostTimesAskedAgain || !standsWhereAskedBefore()) return false;
    ++askedAgain_;
    PlaceFrame(window_, wantedAtItsSize());
    return true;
}

void TOnScreenKeeper::settle() {
    if (!window_->isVisible() || askedAgain_ >= kMostTimesAskedAgain || !standsWhereAskedBefore())
        return;
    ++askedAgain_;
    PlaceFrame(window_, wantedAtItsSize());
}

bool TOnScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Show:
            fit();
            awaitingFrame_ = !(window_->windowFlags() & Qt::FramelessWindowHint) &&
                             ownFrameMargins(window_).isNull();
            // Shown again where nothing asked for a place since it hid: it
            // comes back where it stood, whatever the window manager does
            // with a window it frames anew. As it unframes a window, a
            // window manager may leave the client where the frame stood:
            // the frame's place as it hid is the one to keep.
            if (awaitingFrame_ && !wanted_ && !FrameMargins(window_).isNull()) {
                wanted_ = window_->geometry().marginsAdded(FrameMargins(window_));
                wantedSize_ = window_->size();
                if (frameAsHidden_) wanted_->moveTopLeft(frameAsHidden_->topLeft());
            }
            frameAsHidden_.reset();
            if (window_ == ToolWindowOwner()) placeAgainBelowMainWindow(!awaitingFrame_);
            settleLater();
            break;
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Paint:
            // The program moved the hidden window: it shows where it was put.
            if (!window_->isVisible() && event->type() == QEvent::Move && !event->spontaneous())
                frameAsHidden_.reset();
            if (!window_->isVisible()) break;
            if (!awaitingFrame_) {
                // A frame whose margins become known late may show a late
                // answer only as it is resized; a shown window that grows
                // (its texts in another language) stays on the screen too.
                if (event->type() != QEvent::Paint && !askAgainIfStale() &&
                    event->type() == QEvent::Resize)
                    fit();
            } else if (!ownFrameMargins(window_).isNull()) {
                awaitingFrame_ = false;
                fitFramed();
                if (window_ == ToolWindowOwner()) placeAgainBelowMainWindow(true);
            } else if (event->type() == QEvent::Move) {
                // Qt may learn the frame's margins only after the window
                // manager's last answer, with no event to tell: an answer
                // that put the client where its frame was asked for is asked
                // again at once, through the desktop's margins.
                askAgainIfStale();
            } else if (event->type() == QEvent::Resize) {
                // Qt may not learn the frame for a long while: a window that
                // grows meanwhile stays on the screen by the desktop's margins.
                fit();
            }
            break;
        case QEvent::Hide:
            if (!framedMargins(window_).isNull()) frameAsHidden_ = window_->frameGeometry();
            wanted_.reset();
            askedCorners_.clear();
            askedAgain_ = 0;
            break;
        default:
            break;
    }
    return false;
}

bool TFrmSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched != owner_) return false;
    switch (event->type()) {
        case QEvent::Close:
            // A window that never was on the screen has no placement to keep.
            if (shown_) SavePlacement();
            break;
        case QEvent::Show:
            placeFirstTime();
            shown_ = true;
            break;
        default:
            break;
    }
    return false;
}
