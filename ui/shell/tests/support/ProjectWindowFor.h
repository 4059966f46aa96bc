#pragma once
// The project manager as the program builds it for a main window: owned by
// that window, working with its engine, opening units in its source viewer
// and compiling a combined unit with its compile command.

#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"

inline TFrmProject* ProjectWindowFor(TFrmMainWickamNormal& main) {
    auto* window = new TFrmProject(&main, main.PasPPrint1,
                                   [&main](const std::string& file) { main.LoadSourceFile(file); });
    window->CompileFile = [&main](const std::string& file) { main.CompileFile(file, false); };
    return window;
}
