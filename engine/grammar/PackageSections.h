#pragma once
// What the engine collects from the units it parses under tia_package, for
// the unit combiner: the text of each unit's four sections as the engine
// formatted them (appended, unit after unit, by the caller's comment lines and
// the parse) and the units their uses clauses name.

#include <set>
#include <string>

struct TCombinedSections {
    std::string Interface;       // declarations between "interface" and "implementation"
    std::string Implementation;  // the implementation part up to its first section keyword or "end"
    std::string Initialization;  // statements of "initialization" or of a unit's "begin" block
    std::string Finalization;    // statements of "finalization"
    std::set<std::string> InterfaceUnits;       // lower case
    std::set<std::string> ImplementationUnits;  // lower case, none of InterfaceUnits
};
