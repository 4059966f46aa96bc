#pragma once
// What the options dialog takes from a project options file (".dof"): the
// output folders, the conditional symbols and the compiler switches.

#include <array>
#include <string>

struct TDofOptions {
    std::string OutputDir;      // with a trailing "/"
    std::string UnitOutputDir;  // with a trailing "/"
    std::string Conditionals;
    std::array<bool, 20> Switches{};  // by position in CompilerOptions
};

// Reads `file`: from section "Directories" "OutputDir" (default: the file's
// folder), "UnitOutputDir" (default: the output folder) and "Conditionals",
// folders with "\" read as "/"; from section "Compiler" one value per switch
// under its letter, compared with its case ("H" is not "h"), on when it is 1
// (default: the switch's default value). A missing file gives the defaults.
TDofOptions ReadDofOptions(const std::string& file);
