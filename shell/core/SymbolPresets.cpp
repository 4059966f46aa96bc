/*
 * Holds the options dialog's preset table as one fixed array.
 */
#include "shell/core/SymbolPresets.h"

std::span<const TSymbolPreset> SymbolPresets() {
    // Static storage keeps the array alive after the function returns, so the returned span stays
    // valid.
    static constexpr TSymbolPreset presets[] = {
        {"BtnD1", "D1", "CPU386;DELPHI16;WINDOWS;VER80"},
        {"BtnD2", "D2", "DELPHI32;DFS_WIN32;WIN32;VER90"},
        {"BtnD3", "D3", "DELPHI32;DFS_WIN32;WIN32;VER100"},
        {"BtnD4", "D4", "DELPHI32;DFS_WIN32;WIN32;VER120"},
        {"BtnD5", "D5", "DELPHI32;DFS_WIN32;WIN32;VER130"},
        {"BtnCpp", "C++", "DELPHI32;DFS_WIN32;WIN32;VER93"},
    };
    return presets;
}
