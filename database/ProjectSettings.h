#pragma once
// Which engine settings a project row carries, and their way between the row
// and the engine.
//
// A row holds the formatter options of the engine, the global conditional
// symbols and the engine's two string-module names. Taking writes every one
// of them into the row (KeepEmptyLines as "more than 0 empty lines kept").
// Applying sets every option whose column holds a value and leaves the others
// as they are; the conditional symbols are copied even when the column is
// empty; KeepEmptyLines and AddBeginEnd are never applied, and an enumeration
// value the engine does not know is ignored.

#include <string>

#include "database/Record.h"
#include "engine/EngineOptions.h"

class TPasPPrint;

// The engine's settings that a project row stands for.
struct TEngineSettingsRef {
    TEngineOptions& Options;
    std::string& CompilerSyms;
    std::string& PrivateStringsModule;
    std::string& SharedStringsModule;

    // The engine's own settings and the global conditional symbols.
    static TEngineSettingsRef Of(TPasPPrint& engine);
};

class TProjectSettings {
  public:
    static void TakeFromEngine(const TEngineSettingsRef& engine, TRecord& row);
    static void ApplyToEngine(const TRecord& row, const TEngineSettingsRef& engine);
};
