#pragma once
// Whether the start names a display for its windows. Qt takes its platform
// from QT_QPA_PLATFORM, else from the display that DISPLAY or WAYLAND_DISPLAY
// names; with none of them it cannot start a window system and ends the
// process. Such a start runs on Qt's offscreen platform instead, which is
// enough to hand a command line to the running instance and for the server
// instance, whose windows nobody needs to see; a normal instance needs a
// display.

// None of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY is set (or all are empty).
bool NoDisplayNamed();
