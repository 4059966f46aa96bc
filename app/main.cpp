// The program's entry: the shell starts it; the windows of instrumented runs
// and of the views (libraries above the shell) are attached when the main
// window is made.

#include "MainWindowAdapters.h"
#include "Startup.h"
#include "ViewWindowsAdapters.h"

int main(int argc, char** argv) {
    SetRunWindowsAttacher([](TFrmMainWickamNormal& main, TFrmProject& projectWindow) {
        AttachViewWindows(main, AttachRunWindows(main, projectWindow));
    });
    return RunWickam(argc, argv);
}
