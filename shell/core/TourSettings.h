#pragma once
// The settings a tour changes for its demo (engine options, the project
// manager's unit filter, the compiler window, the pattern rules, the anomaly
// set, and what opening the demo project takes from its ".dof": the output
// folders, the compiler symbols and switches), and the keeper that gives
// them back: they are taken when a tour window opens with none open, and put
// back when the last one closes or when the program ends during a tour,
// before the settings are written, so that a tour's set-up never outlives
// it, live or stored. A workspace, when one is attached, is taken and given
// back with them when the last tour closes: the open project, the windows and
// what else the user had (see ITourWorkspace); its records alone when the
// program ends during a tour.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineOptions.h"
#include "shell/core/ShellSettings.h"

class TPasPPrint;

struct TTourSettings {
    bool OverwritePAS = false;
    bool Header = false;
    bool FHeader = false;
    bool CommentBeginEnd = false;
    std::uint8_t Keep_EmptyLines = 0;
    TFormatStyle Format_Style = fs_pascal;
    TBeginEnd_Style BeginEnd_Style = be_no_change;
    bool IgnoreVCLSource = false;
    bool ShowComp = false;
    std::string ExcludeUnits;
    std::vector<std::string> ShellEnabledRules;   // the stored list
    std::vector<std::string> EngineEnabledRules;  // the list the scope check uses
    TAnomalies ShellAnomalies;
    std::bitset<8> EngineAnomalies;
    std::string ExeDir;
    std::string DcuDir;
    std::string CompilerSyms;
    std::array<bool, 20> CompilerSwitches{};

    static TTourSettings Capture(const TPasPPrint& engine, const TShellSettings& shell);
    void ApplyTo(TPasPPrint& engine, TShellSettings& shell) const;
    bool operator==(const TTourSettings&) const = default;
};

// What the user had open and kept before a tour, beside the settings: taken
// when the first tour opens, given back (the user's project open again, the
// windows the tours opened closed, ...) when the last one ends. When the
// program ends during a tour only what outlives the session is given back
// (GiveBackRecords: the recent lists, the database's rows).
class ITourWorkspace {
  public:
    virtual ~ITourWorkspace() = default;
    virtual void Take() = 0;
    virtual void GiveBack() = 0;
    virtual void GiveBackRecords() = 0;
};

class TTourSettingsKeeper {
  public:
    TTourSettingsKeeper(TPasPPrint& engine, TShellSettings& shell)
        : engine_(engine), shell_(shell) {}
    // Not owned; null detaches.
    void SetWorkspace(ITourWorkspace* workspace) { workspace_ = workspace; }

    void TourOpened();
    void TourClosed();
    // The program ends: a running tour's changes are taken back now.
    void ProgramEnding();
    bool TourRunning() const { return saved_.has_value(); }

  private:
    void Restore(bool workspaceToo);

    TPasPPrint& engine_;
    TShellSettings& shell_;
    ITourWorkspace* workspace_ = nullptr;
    int open_ = 0;
    std::optional<TTourSettings> saved_;
};
