#pragma once
// One input of the formatter's fuzz target, as the fuzzer and the replay of
// its saved findings both run it. The first byte picks the option set of the
// format oracle; the rest is the unit's text up to the first NUL byte, and
// what follows that byte is the text of the include file "i.inc" beside the
// unit (so that inputs can reach include files).

#include <string>
#include <string_view>
#include <vector>

// Formats the input in a fresh temporary folder (removed afterwards) and
// returns every rule of the format oracle it breaks, with the option set's
// name; empty when the input formats well or is refused with an error.
std::vector<std::string> FormatFuzzFaults(std::string_view input);
