#pragma once
// "&Combine Units" without the engine and the window: the order in which the
// selected units go into the combined unit, its free file name, and its text.
//
// The caller lists the project's unit files in list order with their
// selection, answers the interface uses of a file, and collects each unit's
// four sections (the engine under tia_package) before asking for the text.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/grammar/PackageSections.h"

struct TCombineOrder {
    std::vector<int> Order;  // indexes into the file list, in combining order
    // The lower-case file names of the units that still waited for another
    // when no pass could place one more (interface uses that form a cycle,
    // and the units waiting for them); empty when every unit found its place.
    std::vector<std::string> Cycle;
};

// Orders the selected `files` (all rows, list order) so that a unit follows
// the selected units its interface section uses. A used name counts for the
// first row whose lower-case file-name part is that name plus ".pas", and only
// when that row is selected. Passes over the list place every unit that waits
// for none; when a pass places nothing while units still wait (a cycle), the
// rest follow in list order and are named in Cycle.
TCombineOrder OrderByInterfaceUses(
    const std::vector<std::string>& files, const std::vector<bool>& selected,
    const std::function<std::vector<std::string>(const std::string& file)>& interfaceUses);

// "CombinedUnit.pas" in `folder`, or "CombinedUnit" followed by 1, 2, ... and
// ".pas" when that name is taken there (in any letter case).
std::string CombinedUnitFileName(const std::string& folder);

// The combined unit `unitName` with CR LF line ends; the streams' own line
// breaks become CR LF too. The uses clauses write each (lower-case) name as
// `spelling` spells it, else as it is.
std::string CombinedUnitText(const std::string& unitName, const TCombinedSections& sections,
                             const std::map<std::string, std::string>& spelling = {});
