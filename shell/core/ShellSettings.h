#pragma once
// The shell's settings: every value that the main window reads from the key
// "\Software\quorvan\wickam" when it is created and writes back when it is
// destroyed, with the defaults of a first start, and the code-pattern rules of
// the subkey "AllRules".
//
// Load() starts from the defaults, then takes every stored value that exists
// and has the right type and range; anything else keeps its default and never
// stops the values after it (a value of the wrong type is reported to the
// store with the default kept). A Boolean reads as a number or as
// "true"/"false". Besides the fields below, Load() and Save() carry
// the engine's globals that the settings hold: LibPath, CompilerSyms,
// PredefSyms and the compiler switch table ("CompilerSwitches"). The engine's
// own formatter options are not part of this class (TPasPPrint keeps them).

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/SettingsStore.h"
#include "engine/analyses/CodePatternRules.h"
#include "shell/core/FpcDetection.h"

// The enabled anomaly checks: 0 a dataset left active in a form file, 1 an
// overridden method without an inherited call, 3 an identifier never used (no
// check reports it), 4 declared globally but used locally only, 5 declared more
// than once; 2 and 6 have no check.
using TAnomalies = std::bitset<7>;

struct TShellSettings {
    std::string CompilerPath = "fpc";  // "DCC32": the command-line compiler
    std::uint8_t ReloadFile = 2;       // the source viewer's answer to files changed on disk
    TAnomalies Anomalies;              // "Anomalies0" .. "Anomalies6"
    std::string UserNameShort;         // at most 8 characters
    std::string UserNameLong;          // at most 32 characters
    bool TakeProjects = false;         // every newly opened project goes into the database
    bool ZipDFM = true;                // back up form files
    bool IgnoreVCLSource = true;       // the project manager hides class-library units
    bool ShowComp = false;             // show the compiler's window while compiling
    bool ScanImpl = true;              // the uses diagram includes implementation units
    int ProfilerRes = 0;               // 0..4: the profiler's timer resolution
    std::string ExcludeUnits;          // " name name ... "
    int Language = 0;                  // 0 English, 1 German
    // "History0" .. "History9": captions of the recent-files menu, in menu order.
    std::vector<std::string> History;
    // "CgiSelfUpdate": after a formatting-service request the server replaces
    // its program by a newer one found beside it. Off unless the user turns it on.
    bool CgiSelfUpdate = false;
    // "AllRules": every code-pattern rule, and those of them that are enabled.
    std::vector<std::string> AllRules;
    std::vector<std::string> EnabledRules;

    bool operator==(const TShellSettings&) const = default;

    static constexpr std::size_t UserNameShortLength = 8;
    static constexpr std::size_t UserNameLongLength = 32;
    static constexpr std::size_t HistorySize = 10;

    // The defaults of a first start; the user names are the logged-on user's.
    TShellSettings();

    // Resets to the defaults (engine globals included), then reads `key` and
    // its subkey `rules` ("AllRules"). The compiler and the library path of a
    // detected Free Pascal `installation` are the defaults that stored
    // non-empty values override.
    void Load(const ISettingsStore& key, const ISettingsStore& rules,
              const std::optional<TFpcInstallation>& installation = std::nullopt);
    // Writes every value, whatever it holds (the store writes back only what
    // changed since the load).
    void Save(ISettingsStore& key, ISettingsStore& rules) const;
};
