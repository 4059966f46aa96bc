#pragma once
// The scope-check result lines built on the symbol tree, in the fixed shapes
// that the scope-check window and report parse: identifiers declared in a
// scope but referenced only from scopes inside it, names declared more than
// once, and used units from which nothing was referenced.
//
// Every report only appends to `results`.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/LineList.h"
#include "engine/symbols/SymbolBlock.h"
#include "engine/symbols/SymbolLookup.h"

// The identifiers of `block` referenced only from inner scopes (level 1):
// per identifier the name in quotes with " used locally only." and its
// declaration line; the group is preceded by an empty line. "Sender" of type
// "TObject" is never reported.
void ReportScopeIdentifiers(const TSymbolBlock& block, TLineList& results);

// Answers the full file name of a used unit's file (the project manager's
// ResolveUnitFile).
using TUnitFileResolver = std::function<std::string(const std::string&)>;

// For each entry of `units` (a used unit's file, or its name in parentheses
// when not found, with the 1-based line of its entry) that is not excluded:
// an entry whose file name is in `referenced` is taken out of it; any other
// gets a warning line, or "Please parse ... first." when no symbol file lies
// beside its resolved file. The lines are preceded by one empty line.
void ReportUnreferencedUnits(const TSymbolBlock& unit,
                             const std::vector<std::pair<std::string, int>>& units,
                             TReferencedFiles& referenced, const TUnitFileResolver& resolve,
                             TLineList& results);

// When more than one declaration of `name` is visible from `scope`: an empty
// line, the header "<displayFile>, line <line>, identifier "name" multiple
// definitions", and one line per declaration not yet in `results`.
void ReportMultipleDefinitions(const TSymbolBlock& scope, const std::string& name, int line,
                               const std::string& displayFile, TLineList& results);
