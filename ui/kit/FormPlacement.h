#pragma once
// Keeps a window's position and size in the settings: the values "x", "y",
// "w", "h" (integers) in the subkey named after the window's object name below
// the program's key. Made as a child of the window once the window has its
// object name; it restores the placement at once and saves it whenever the
// window is closed. The rectangle kept is the normal (not maximised) client
// area, so that saving and restoring never changes a window's size, however
// often it is closed and opened. A value that is missing or of the wrong type
// leaves that coordinate as it is.
//
// Whenever the window is shown it lies wholly on the available area of its
// screen, frame and title bar included: a stored placement that would put a
// part of it off the screen (a screen that got smaller), or a window larger
// than the screen, is fitted to it. A window without a stored placement opens
// below the main window (cascaded from the windows opened before it), never
// over the main window's menu and tool bar, nor over the window it was opened
// from where the screen has room beside it. The windows of the program that
// keep no placement (dialogs, message boxes, previews) are placed when first
// shown as well, once a TFrmSize exists: a dialog centred over the window it
// belongs to, but below the main window's menu and tool bar where the screen
// has room; a window, and a dialog marked by OpenAsToolWindow, as a window
// without a stored placement. The frame is only known once the
// window manager has framed the window, so the placement is set through the
// frame with the frame of a framed window as its estimate, and checked again
// when the window's own frame is first known.

#include <optional>
#include <vector>

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include "engine/SettingsStore.h"

class QWidget;

class TFrmSize : public QObject {
    Q_OBJECT
  public:
    explicit TFrmSize(QWidget* owner);

    void SavePlacement();
    void RestorePlacement();

    // The placement values of `settings` applied to `current`.
    static QRect ReadPlacement(const ISettingsStore& settings, const QRect& current);
    static void WritePlacement(ISettingsStore& settings, const QRect& normal);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeFirstTime();

    QWidget* owner_;
    // No placement was stored: the window opens beside the main window.
    bool firstPlacement_ = false;
    bool shown_ = false;
};

// The main window's title bar, menu and tool bars on the screen: its frame
// from the top down to the lowest of its bars; empty while it is not shown.
QRect MainWindowBars();

// Marks the dialog `window` (a report's preview, a document rather than a
// question) to open where tool windows open, not centred over its parent.
void OpenAsToolWindow(QWidget* window);

// While kept (from Keep() to GiveBack()), the stored placements of windows
// are given back as they were when Keep() was called: the first time a window
// stores its placement, the values it had are noted; GiveBack() writes them
// again (removes the ones that were missing) and places every window of such
// a name that still exists from them again. What a tour moves and resizes
// thus outlives neither the tour nor the session.
namespace PlacementKeeping {
void Keep();
void GiveBack();
}  // namespace PlacementKeeping

// Keeps its window wholly on the available area of its screen, frame and
// title bar included: fits it whenever it is shown or grows, and once the
// window manager has framed it (only then is the frame's size known) asks
// again for the frame that PlaceFrame asked for before, which a window
// manager busy framing the window may have dropped. Made as a
// child of the window; TFrmSize makes one for the windows it places.
class TOnScreenKeeper : public QObject {
    Q_OBJECT
  public:
    explicit TOnScreenKeeper(QWidget* window);

    // PlaceFrame asked for `frame`, with the client at `client`.
    void Asked(const QRect& frame, const QRect& client);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fit();
    // Where the frame was asked to stand last, at the window's size now but
    // at least at the size asked for, on the screen.
    QRect wantedAtItsSize() const;
    // Once framed: where the window was asked to stand.
    void fitFramed();
    // A window manager may answer an earlier request after a later one, and
    // may take a client's corner asked for as the frame's or the other way
    // round: a move to such a corner is asked again for the frame asked for
    // last (a few times a showing only, so that no window manager is fought
    // for good).
    // True when it asked again.
    bool askAgainIfStale();
    // Whether the frame stands where it was asked to stand earlier this
    // showing, not where it was asked to stand last.
    bool standsWhereAskedBefore() const;
    // A while after it showed or was last asked to stand somewhere: a frame
    // that stands where it was asked to stand earlier is asked again for the
    // place asked for last, at the window's size. An answer may come with no
    // event that shows it (Qt learns a frame's margins when it next asks for
    // them).
    void settle();
    void settleLater();

    QWidget* window_;
    // Shown, but not yet framed.
    bool awaitingFrame_ = false;
    // The frame asked for last while this showing, the frame's and client's
    // corners asked for, and how often the keeper asked again.
    std::optional<QRect> wanted_;
    QSize wantedSize_;  // the client's
    // The frame as the window hid, until the program moves it or it shows.
    std::optional<QRect> frameAsHidden_;
    std::vector<QPoint> askedCorners_;
    int askedAgain_ = 0;
    static constexpr int kMostTimesAskedAgain = 5;
    // Counts the showings and requests, so that only the checks of the last
    // one are made.
    int asking_ = 0;
    static constexpr int kSettleChecksMs[] = {300, 1000, 3000};
};

// The smallest size at which `window` shows what it holds: its layout's
// minimum, wide enough that every column of its lists and every button of its
// tool bars shows.
QSize MinimumUsefulSize(QWidget* window);

// Places the shown `window` with its frame at `frame`, but at least at its
// minimum useful size, and keeps it inside the available area of its screen.
void PlaceOnScreen(QWidget* window, const QRect& frame);

// The margins of the frame around the client area of `window`: its own when
// the window manager framed it, else those of a framed window of the program
// (every window of a desktop gets the same kind of frame); none without a
// window manager.
QMargins FrameMargins(const QWidget* window);

// Places `window` (shown or not) with its frame at `frame`: once the window
// is framed through move(), which places the frame, and resize(); before,
// the client where the estimated frame (FrameMargins) puts it.
void PlaceFrame(QWidget* window, const QRect& frame);
