// The program's entry: the shell starts it; the windows of instrumented runs
// (a library above the shell) are attached when the main window is made.

#include "MainWindowAdapters.h"
#include "Startup.h"

int main(int argc, char** argv) {
    SetRunWindowsAttacher(AttachRunWindows);
    return RunWickam(argc, argv);
}
