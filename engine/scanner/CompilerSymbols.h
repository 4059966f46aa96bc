#pragma once
// Decides, directive by directive, whether the code that follows is compiled.
// Keeps the defined conditional symbols and the nesting of conditional
// directives ($IFDEF, $IFNDEF, $IFOPT, $IF, $ELSEIF, $ELSE, $ENDIF, $IFEND) and
// applies $DEFINE, $UNDEF and switch directives to the global switch table.
// The scanner hands it every comment (ProcessComment) and reads State.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineTypes.h"

// One of the 20 compiler switches.
struct TCompilerOption {
    char Letter;           // upper case, except HINTS (h) and MESSAGES (m)
    const char* LongName;  // the long directive name
    bool Default;          // restored by the options dialog's default button
    bool Value;            // current value; false for every switch at start
};

// The switch table in its fixed order.
extern std::array<TCompilerOption, 20> CompilerOptions;

// The values of the switch table, in its order: a reader of source text takes
// them when it starts and puts them back when it ends, so that the switch
// directives of one file change neither the settings nor the next file read.
using TSwitchValues = std::array<bool, 20>;
TSwitchValues CurrentSwitchValues();
void RestoreSwitchValues(const TSwitchValues& values);

// The conditional symbols of the settings, ";"-separated: the user's and the
// predefined ones (default "DELPHI32;WIN32;DFS_WIN32;VER100").
extern std::string CompilerSyms;
extern std::string PredefSyms;

class TCompilerSymbols {
  public:
    TCompilerSymbols();

    // Enabled state, no open level, the symbols of CompilerSyms and PredefSyms.
    void Reset();
    void define(const std::string& name);
    void undefine(const std::string& name);
    bool IsDefined(std::string_view name) const;  // exact comparison

    // Interprets one comment token; only "{$" and "(*$" texts are directives.
    void ProcessComment(std::string_view text);

    TEnableState State = es_enabled;
    int Depth() const;

    // A full copy of the state (switch values included).
    struct Snapshot;
    Snapshot SaveState() const;
    void RestoreState(const Snapshot& snapshot);

    // Copy on write for look-ahead, which rarely meets a directive: between
    // BeginGuard and EndGuard the state is copied into the guard only before
    // the first directive, and EndGuard puts that copy back. Guards nest.
    // State itself (which the scanner sets directly) is the caller's to keep.
    struct TGuard;
    void BeginGuard(TGuard& guard);
    void EndGuard(TGuard& guard);

  private:
    struct LevelInfo {
        bool ParentActive;  // code around this level is compiled
        bool BranchTaken;   // some branch of this level was (or is) compiled
        bool Condition;     // the current branch is the one taken (if the parent is compiled)
    };
    std::string Defined = ",";  // each symbol followed by a comma, after a leading comma
    std::vector<LevelInfo> Levels;
    TGuard* Guard = nullptr;  // the innermost open guard

    // A directive may change the state: the open guards keep it first.
    void BeforeChange();

    // The code after the innermost open level is compiled.
    bool Compiled() const;
    // Sets State after a conditional directive: es_enable when code is compiled
    // now, es_disable when it just stopped being compiled, else unchanged.
    void EnterState(bool wasCompiled);
    void OpenLevel(bool condition);
    // $ELSEIF / $ELSE: the branch is taken when no earlier one was.
    void SwitchBranch(bool condition);
    void CloseLevel();

  public:
    struct Snapshot {
        std::string Defined;
        TEnableState State;
        std::vector<LevelInfo> Levels;
        TSwitchValues SwitchValues;
    };
    struct TGuard {
        Snapshot Saved;
        bool Taken = false;  // Saved holds the state from before a change
        TGuard* Outer = nullptr;
    };
};

// What a conditional directive does to the nesting of conditional regions.
enum class TConditionalRole {
    None,    // no conditional directive (also $DEFINE and $UNDEF)
    Open,    // $IFDEF, $IFNDEF, $IFOPT, $IF
    ElseIf,  // $ELSEIF
    Else,    // $ELSE
    Close    // $ENDIF, $IFEND
};
TConditionalRole ConditionalRoleOf(std::string_view comment);

// Switch-table routines.
bool OptionValueByName(std::string_view name);
std::string GetOnOptionLetters();
std::string GetAllCompilerOptionFlags();            // "OAWURIQVBXTPHJDLYChm"
std::string GetAllCompilerOptionFlagsAsSwitches();  // "-$O+ -$A- ... -$C- "
void SetCompilerOptionFlags(std::string_view letters);
