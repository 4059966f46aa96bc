// The wickam program: everything it does at start and at the end is in RunWickam.

#include "Startup.h"

int main(int argc, char** argv) {
    return RunWickam(argc, argv);
}
