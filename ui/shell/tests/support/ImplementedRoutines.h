#pragma once
// The routines a unit implements, found by a scan of the tests' own (not the
// engine's grammar), so that what the windows list is held against the text.

#include <regex>
#include <set>
#include <string>

#include "engine/Utilities.h"

// The routines that `source` implements ("Class.Method" or the plain name):
// every routine heading after "implementation".
inline std::set<std::string> ImplementedRoutines(const std::string& source) {
    std::set<std::string> names;
    const std::size_t body = LowerCase(source).find("implementation");
    const std::string text = source.substr(body == std::string::npos ? 0 : body);
    static const std::regex heading(R"((?:procedure|function)\s+([A-Za-z_][\w.]*))",
                                    std::regex::icase);
    for (std::sregex_iterator it(text.begin(), text.end(), heading), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}
