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

#include <chrono>
#include <cstdint>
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

// How long a start waits for the running instance to carry out its command
// line. A command may need longer, or the instance may wait for its user (a
// question box, a dialog): the start then says so and ends without the answer
// (NoAnswer), and the instance carries the command out all the same.
inline constexpr std::chrono::seconds kForwardingWait{20};

// What came of handing a command line to a running instance's main window.
struct THandOverResult {
    bool answered = false;  // `text` is the instance's answer, else why there is none
    int exitCode = 0;       // StartOutcome.h
    std::string text;
};

// Hands `commandLine` (ComposeCommandLine's form, `argumentCount` arguments
// after the program path) to the main window listening on `socketPath`,
// bringing it forward first when `comeForward`, and waits at most
// kForwardingWait for all of it.
THandOverResult HandOverCommandLine(const std::string& socketPath, bool comeForward,
                                    std::int64_t argumentCount, const std::string& commandLine);

// The exit code when the command line was handed on (or its hand-over failed);
// nullopt when the full program must start. Writes the instance's answer to
// standard output, a failure to standard error.
std::optional<int> TryHandOver(const THandOverStart& start);
