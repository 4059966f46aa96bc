#pragma once
// How a start that hands its command line to a running instance ends, so that
// a script or an editor can tell failure from success. The running instance
// answers "WM_ARGUMENTS" with the outcome of the command as the reply's value;
// the forwarding start ends with that value as its exit code.

#include <cstdint>

enum class TStartOutcome : int {
    Done = 0,          // the instance answered and did what was asked
    StartFailed = 1,   // this start could not run (no display, runtime folder refused, ...)
    NoAnswer = 2,      // the running instance could not be reached or did not answer
    FileMissing = 3,   // the file the command names does not exist, or it names none
    NotFormatted = 4,  // the file was read but not formatted (syntax errors, read-only)
    Failed = 5,        // the command failed otherwise, or is not offered by that instance
};

// The exit code for the value of an instance's answer: a value that names no
// outcome (an instance of another build) counts as Failed.
int ExitCodeOfAnswer(std::int64_t value);
