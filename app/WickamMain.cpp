// The full program, loaded by the program's first stage (main.cpp) when this
// start must run as an instance.

#include "ui/shell/Startup.h"

extern "C" int WickamMain(int argc, char** argv) {
    return RunWickam(argc, argv);
}
