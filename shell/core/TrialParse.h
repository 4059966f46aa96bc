#pragma once
// One parse of a piece of text by a sample or trial engine (the options
// dialog's sample, the pattern editor's trials), with nothing left behind:
// the text goes to a fresh temporary ".pas" file, which the engine rewrites in
// place (never into the results folder, never moving a project); the
// dictionary is only read (spellings the parse would learn stay in an overlay
// that is dropped); the engine's options are never saved; and the temporary
// file with its ".bak", first-pass and ".wks" companions is deleted on every
// path, also when the parse throws.

#include <string>

class TPasPPrint;

struct TTrialResult {
    bool Succeeded = false;  // the parse counted no error
    std::string Output;      // the rewritten text (when it succeeded)
    std::string TempFile;    // the temporary file's name (deleted by now)
    std::string Failure;     // why a parse that threw failed
};

// Runs `engine` (its action and options set by the caller) over `text`.
TTrialResult RunTrialParse(TPasPPrint& engine, const std::string& text);

// `line` without a leading "<name>, " of `tempFile` as result lines show it.
std::string WithoutTempFileName(const std::string& line, const std::string& tempFile);
