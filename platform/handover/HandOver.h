#pragma once
// The first stage of every start: when an instance of the start's mode already
// runs and its main window is published with a title, the command line goes
// there ("show" first to a normal instance, then "WM_ARGUMENTS", waiting until
// the command was carried out) and the start ends with the outcome as its exit
// code. Everything
// else (no such window, a runtime folder that cannot be trusted, "-update")
// is left to the full program, which takes the mode's guard itself.
//
// Nothing here loads more than the C++ runtime: a start that only forwards
// costs a few milliseconds.

#include <optional>
#include <string>
#include <vector>

struct THandOverStart {
    std::string program;                 // this program's path
    std::vector<std::string> arguments;  // after the program path
    std::string workingFolder;           // absolute
};

// "-srv" first: the start is (or forwards to) the hidden server instance.
bool IsServerStart(const std::vector<std::string>& arguments);
// The protocol class of the main window that a start of these arguments
// forwards to: "TFrmMainWickam" for a server start, else "TFrmMainWickamNormal".
std::string MainWindowClassFor(const std::vector<std::string>& arguments);
// "-update" second: the start waits for the guard instead of forwarding.
bool IsUpdateStart(const std::vector<std::string>& arguments);

// The exit code when the command line was handed on (or its hand-over failed);
// nullopt when the full program must start. Writes the instance's answer to
// standard output, a failure to standard error.
std::optional<int> TryHandOver(const THandOverStart& start);
