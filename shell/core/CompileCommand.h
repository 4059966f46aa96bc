#pragma once
// The Free Pascal command that compiles one file, and the file that a
// successful compile leaves (its existence afterwards is the success test).
//
// Arguments, in order: "-Mdelphi", "-B" when every unit is built again, the
// file, "-Fu" and "-Fi" per folder of the library path, "-FU" with the unit
// folder, one "-d" per conditional symbol, the compiler switches
// (ArgumentsForSwitches), and for a program "-o" naming "<stem>.exe" in the
// target folder. Each is one argument of the list: blanks in names stay
// intact, nothing is quoted.
//
// Compiled units never go beside the user's sources: a unit compiled there
// once would be linked later instead of its instrumented or formatted copy.
// They go to `DcuDir` when it is set, else to the project's own unit folder
// "<project stem>.units/" in the target folder.
// Packages (".dpk", ".bpk") are not built by Free Pascal: they have no command.

#include <string>
#include <vector>

struct TCompileInput {
    std::string FileName;      // the file to compile (absolute)
    std::string LibPath;       // ";"-separated folders
    std::string DcuDir;        // the units' output folder; empty: beside each unit
    std::string CompilerSyms;  // ";"-separated conditional symbols
    std::string TargetDir;     // the built program's folder, with "/"
    std::string ProjectFile;   // names the unit folder; empty: the compiled file
    bool BuildAll = false;     // every unit compiled again, none taken as it stands
};

struct TCompileCommand {
    bool Buildable = false;  // false for a package
    std::vector<std::string> Arguments;
    std::string ResultFile;     // what a successful compile leaves
    std::string WorkingFolder;  // the compiled file's folder
    std::string UnitFolder;     // where the compiled units go, with "/"
};

TCompileCommand MakeCompileCommand(const TCompileInput& input);

// The switch arguments for the current values of the compiler switch table:
// each switch with an fpc option passes it when on and its negation when off
// (Delphi mode's own defaults differ from the switches' defaults).
std::vector<std::string> ArgumentsForSwitches();
