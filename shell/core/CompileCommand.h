#pragma once
// The Free Pascal command that compiles one file, and the file that a
// successful compile leaves (its existence afterwards is the success test).
//
// Arguments, in order: "-Mdelphi", the file, "-Fu" and "-Fi" per folder of the
// library path, "-FU" with the unit output folder when one is set, one "-d"
// per conditional symbol, the compiler switches (ArgumentsForSwitches), and
// for a program "-o" naming "<stem>.exe" in the target folder. Each is one
// argument of the list: blanks in names stay intact, nothing is quoted.
// Packages (".dpk", ".bpk") are not built by Free Pascal: they have no command.

#include <string>
#include <vector>

struct TCompileInput {
    std::string FileName;      // the file to compile (absolute)
    std::string LibPath;       // ";"-separated folders
    std::string DcuDir;        // the units' output folder; empty: beside each unit
    std::string CompilerSyms;  // ";"-separated conditional symbols
    std::string TargetDir;     // the built program's folder, with "/"
};

struct TCompileCommand {
    bool Buildable = false;  // false for a package
    std::vector<std::string> Arguments;
    std::string ResultFile;     // what a successful compile leaves
    std::string WorkingFolder;  // the compiled file's folder
};

TCompileCommand MakeCompileCommand(const TCompileInput& input);

// The switch arguments for the current values of the compiler switch table:
// each switch with an fpc option passes it when on and its negation when off
// (Delphi mode's own defaults differ from the switches' defaults).
std::vector<std::string> ArgumentsForSwitches();
