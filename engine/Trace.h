#pragma once
// The last-actions trace: a short history, newest first, of what the user and
// the program did; shown in a small status window when that is on and sent with
// bug reports.

#include <deque>
#include <string>

// The status window that shows the newest trace text (none while it is off).
class ILastActionView {
  public:
    virtual ~ILastActionView() = default;
    // Sets the label to `text` and shows the window when it is hidden.
    virtual void showLastAction(const std::string& text) = 0;
};

// At most 99 entries, newest first.
extern std::deque<std::string> LastActions;
extern ILastActionView* FrmLastAction;

void NoteLastAction(const std::string& text);
