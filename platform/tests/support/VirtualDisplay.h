#pragma once
// A display of its own for tests whose started programs must show real
// windows (a dialog a test closes with a key), found and driven with xdotool.

#include <optional>

#include <QProcess>
#include <QString>

#include "platform/tests/support/WickamProcess.h"

// An X display of its own (Xvfb) for as long as it lives, for an instance whose
// windows a test must see and close; the started programs use it through
// DISPLAY instead of the offscreen platform.
class TVirtualDisplay {
  public:
    TVirtualDisplay();
    ~TVirtualDisplay();
    bool Running() const { return !Display.isEmpty(); }
    // Waits for a window titled `title`; its id, or empty when none came.
    QString WaitForWindowTitled(const QString& title);
    // Presses `key` in the window `id`.
    bool PressKey(const QString& id, const QString& key);

  private:
    QProcess Server;
    QString Display;
    std::optional<TEnvironmentValue> DisplayValue, PlatformValue;
};
