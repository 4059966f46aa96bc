/*
 * Turns the user's answer into the new ReloadFile setting, and decides from that setting and the
 * tab's unsaved edits whether to ask and whether to reload.
 */
#include "runs/ReloadPolicy.h"

std::uint8_t ReloadSettingAfter(TReloadAnswer answer) {
    switch (answer) {
        case TReloadAnswer::Yes:
            return 2;
        case TReloadAnswer::No:
            return 1;
        case TReloadAnswer::Always:
            return 3;
        case TReloadAnswer::Never:
            break;
    }
    return 0;
}

bool DecideReload(std::uint8_t& reloadFile, bool modified,
                  const std::function<TReloadAnswer(bool editsWouldBeLost)>& ask) {
    if (reloadFile == 0) return false;
    // Settings 1 and 2 always ask, and 3 asks only when edits would be lost. For example, 3 with
    // unsaved edits asks, and a No answer then leaves 1.
    const bool question = reloadFile == 1 || reloadFile == 2 || modified;
    if (question) reloadFile = ReloadSettingAfter(ask(modified));
    return reloadFile == 2 || reloadFile == 3;
}
