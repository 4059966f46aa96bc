#pragma once
// The options dialog's preset buttons: each names a compiler generation and
// the predefined symbols it selects (symbols the list lacks are skipped).

#include <span>

struct TSymbolPreset {
    const char* Button;   // the button's object name
    const char* Name;     // its caption
    const char* Symbols;  // ";"-separated
};

std::span<const TSymbolPreset> SymbolPresets();
