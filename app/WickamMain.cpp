// The full program, loaded by the program's first stage (main.cpp) when this
// start must run as an instance: the shell starts it; the windows of
// instrumented runs and of the views (libraries above the shell) are attached
// when the main window is made.

#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/Startup.h"
#include "ui/shell/ViewWindowsAdapters.h"

extern "C" int WickamMain(int argc, char** argv) {
    SetRunWindowsAttacher([](TFrmMainWickamNormal& main, TFrmProject& projectWindow) {
        AttachViewWindows(main, AttachRunWindows(main, projectWindow));
    });
    return RunWickam(argc, argv);
}
