#pragma once
// The formatter-options token of a command (an argument that begins with "&"),
// as the formatting service sends it: it switches CGI mode on and sets the
// engine's layout options for this and every later request.
//
// Each word is found by a substring search anywhere in the lower-cased token,
// so separators between words do not matter. Every flag of the flag table is
// set to whether its word occurs: a flag that the token does not name is
// switched off. The changes are ordinary engine options and persist.

#include <stdexcept>
#include <string>

#include "engine/EngineOptions.h"
#include "shell/core/ShellSettings.h"

// The character after "indent=" is not a digit. CgiMode and the options set
// before the failure stay set; the rest of the command is not carried out.
class TFormatterTokenError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// The copyright text of every file that the formatting service formats.
const std::string& FormattingServiceCopyright();

// Applies the lower-cased `token` to `options` and `anomalies`; sets CgiMode.
void ApplyFormatterOptions(std::string token, TEngineOptions& options, TAnomalies& anomalies);
