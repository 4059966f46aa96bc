/*
 * Keeps the wait cursor's image and a guard for one command: the constructor registers the image
 * under index 1, Show puts it up, and Restore or the destructor brings back cursor 0. Shown makes
 * Restore do nothing when the cursor is not up, so calling it twice is harmless.
 */
#include "ideplugin/WaitCursor.h"

namespace {

const char* const kHourglass[] = {
    "XXXXXXXXXXXXXXXX",  //
    "X..............X",  //
    "XXXXXXXXXXXXXXXX",  //
    " X............X ",  //
    " X.XXXXXXXXXX.X ",  //
    "  X..XXXXXX..X  ",  //
    "   X...XX...X   ",  //
    "    X..XX..X    ",  //
    "    X......X    ",  //
    "   X...XX...X   ",  //
    "  X....XX....X  ",  //
    " X....XXXX....X ",  //
    " X..XXXXXXXX..X ",  //
    "XXXXXXXXXXXXXXXX",  //
    "X..............X",  //
    "XXXXXXXXXXXXXXXX",  //
};

}  // namespace

const TIdeCursorImage& WaitCursorImage() {
    // The image is static and its rows point into a static array, so both outlive every
    // registration.
    static const TIdeCursorImage image{16, 16, 8, 8, kHourglass};
    return image;
}

TWaitCursor::TWaitCursor(TIToolServices& ide) : Ide(ide) {
    Ide.RegisterCursor(kWaitCursorIndex, WaitCursorImage());
}

TWaitCursor::~TWaitCursor() {
    Restore();
}

void TWaitCursor::Show() {
    Ide.SetScreenCursor(kWaitCursorIndex);
    Shown = true;
}

void TWaitCursor::Restore() {
    if (!Shown) return;
    Ide.SetScreenCursor(0);
    Shown = false;
}
