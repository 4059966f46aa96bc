/*
 * Records each action in a history capped at 99 entries, newest first, and shows it in the status
 * window first when a window is set.
 */
#include "engine/Trace.h"

std::deque<std::string> LastActions;
ILastActionView* FrmLastAction = nullptr;

namespace {
constexpr std::size_t kMaxLastActions = 99;
}

void NoteLastAction(const std::string& text) {
    if (FrmLastAction) FrmLastAction->showLastAction(text);
    LastActions.push_front(text);
    if (LastActions.size() > kMaxLastActions) LastActions.pop_back();
}
