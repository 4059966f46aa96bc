#pragma once
// A project's options file: the project's name with ".dof", an INI-style text
// that the project's IDE writes beside it. Read, never written.
//
// ReadDofFile takes from section "Directories" the values "OutputDir" (default:
// the options file's own folder), "UnitOutputDir" (default: the "OutputDir"
// the file names, else empty, so that the compiled units do not land beside
// the sources) and "Conditionals" (default: empty), and from section "Compiler"
// one integer per compiler switch under the switch's letter, looked up with its
// case ("h" is not "H"); a switch is on when its value is 1 and keeps its
// default value when the letter is missing or holds no number. Section and
// other value names are compared without regard to case. Folders are read with
// "\" as "/", taken relative to the options file's folder, and end in "/"
// unless empty. A missing or unreadable file gives the defaults.

#include <array>
#include <string>

struct TDofOptions {
    std::string OutputDir;      // the built program's folder
    std::string UnitOutputDir;  // the compiled units' folder
    std::string Conditionals;   // the conditional symbols, ";"-separated, as written
    // One value per entry of the compiler switch table (CompilerOptions), in its order.
    std::array<bool, 20> Switches{};

    // Sets the values of the compiler switch table to Switches.
    void ApplySwitches() const;
};

// The options file of `projectFile`: its name with the extension ".dof".
std::string DofFileOf(const std::string& projectFile);

TDofOptions ReadDofFile(const std::string& dofFile);
