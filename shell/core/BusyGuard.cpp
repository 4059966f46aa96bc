/*
 * Counts nesting depth, so that only the first Enter and the last Leave switch the commands; an
 * unmatched Leave is ignored.
 */
#include "shell/core/BusyGuard.h"

#include "engine/Trace.h"

void TBusyGuard::Enter() {
    if (Depth++ == 0) {
        NoteLastAction("EnableParser No");
        SetEnabled(false);
    }
}

void TBusyGuard::Leave() {
    if (Depth == 0) return;
    if (--Depth == 0) {
        NoteLastAction("EnableParser Yes");
        SetEnabled(true);
    }
}
