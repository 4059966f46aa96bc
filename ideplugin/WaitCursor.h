#pragma once
// The plug-in's wait cursor "WKWAIT": an hourglass image kept in the library,
// registered with the IDE as screen cursor 1 and shown while a command waits
// for the server. The plug-in opens no window of its own, so the cursor goes
// through the IDE's tool services.

#include "ideplugin/IdeServices.h"

inline constexpr int kWaitCursorIndex = 1;

// The "WKWAIT" image.
const TIdeCursorImage& WaitCursorImage();

// Registers the wait cursor for the life of one command; Show() puts it up,
// Restore() (and the destructor, on every way out) brings the normal cursor back.
class TWaitCursor {
  public:
    explicit TWaitCursor(TIToolServices& ide);
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    void Show();
    void Restore();

  private:
    TIToolServices& Ide;
    bool Shown = false;
};
