#pragma once
// Keeps a window's position and size in the settings: the values "x", "y",
// "w", "h" (integers) in the subkey named after the window's object name below
// the program's key. Made as a child of the window once the window has its
// object name; it restores the placement at once and saves it whenever the
// window is closed. The rectangle kept is the normal (not maximised) client
// area, so that saving and restoring never changes a window's size, however
// often it is closed and opened. A value that is missing or of the wrong type
// leaves that coordinate as it is; a placement that would leave the window
// partly off its screen (a screen that got smaller) is moved onto it.

#include <QObject>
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
    QWidget* owner_;
};

// The smallest size at which `window` shows what it holds: its layout's
// minimum, wide enough that every column of its lists and every button of its
// tool bars shows.
QSize MinimumUsefulSize(QWidget* window);

// Places the shown `window` with its frame at `frame`, but at least at its
// minimum useful size, and keeps it inside the available area of its screen.
void PlaceOnScreen(QWidget* window, const QRect& frame);
