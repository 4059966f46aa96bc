#pragma once
// What the Options command hands to the options dialog and takes back when the
// dialog is confirmed: the engine's formatter options, the shell's own values
// of the dialog, and the engine globals that the dialog edits. The dialog edits
// the anomaly checks, the compiler switches, the rules and the excluded units
// in place; they are not part of the exchange.

#include <optional>
#include <string>

#include "engine/EngineOptions.h"
#include "engine/PasPPrint.h"
#include "shell/core/ShellSettings.h"

struct TOptionsTransfer {
    TEngineOptions Engine;
    bool ZipDFM = true;
    bool IgnoreVCLSource = true;
    bool TakeProjects = false;
    bool ShowComp = false;
    bool ScanImpl = true;
    int ProfilerRes = 0;
    std::string CompilerPath;
    std::string LibPath;
    std::string CompilerSyms;
    std::string PredefSyms;
    std::string UserNameShort;
    std::string UserNameLong;
    // The language data modules of the string extraction (project-specific, shared).
    std::string PrivateStringsModule;
    std::string SharedStringsModule;

    // The values of `engine`, `settings` and the engine globals.
    static TOptionsTransfer From(const TPasPPrint& engine, const TShellSettings& settings);
    // Copies every value back; the user names are cut to their lengths.
    void ApplyTo(TPasPPrint& engine, TShellSettings& settings) const;
};

// The options dialog as the Options command sees it.
class IOptionsEditor {
  public:
    virtual ~IOptionsEditor() = default;
    // Lets the user edit `values`; `page` shows that page alone when it is a
    // valid page index. True when confirmed with OK (then `values` holds the
    // user's choice).
    virtual bool Edit(TOptionsTransfer& values, std::optional<int> page) = 0;
};
