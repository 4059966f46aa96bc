#pragma once
// The command-line parameters of the program under test and their history
// (settings subkey "RunParms", values "rp0" to "rp9", most recent first; "rp0"
// is also the current parameters).
//
// Entries compare exactly: two texts that differ only in case are two
// entries. Only Confirm changes the history; what the user types before that
// adds nothing.

#include <string>
#include <vector>

#include "platform/QSettingsStore.h"

// The current run parameters; empty until loaded.
extern std::string RunParameters;

class TRunParameterHistory {
  public:
    static constexpr int MaxEntries = 10;

    // Reads "rp0", "rp1", ... up to the first missing value (an empty value
    // counts as present).
    void Load(const ISettingsStore& store);
    // Makes `text` the current parameters and the first entry (once), and
    // writes the first ten entries back in place of the stored ones.
    void Confirm(const std::string& text, TQSettingsStore& store);

    const std::vector<std::string>& Entries() const { return Entries_; }

  private:
    std::vector<std::string> Entries_;
};

// Loads RunParameters from "rp0" when it exists.
void LoadRunParameters(const ISettingsStore& store);

// Splits `text` into words as a POSIX shell does, without any expansion:
// blanks and tabs separate words; single quotes keep everything up to the next
// single quote; double quotes keep everything, where a backslash escapes only
// '"', '\', '$' and '`'; a backslash outside quotes escapes the next
// character. An unclosed quote runs to the end of the text.
std::vector<std::string> SplitShellWords(const std::string& text);
