/*
 * Builds plain-text report lines into a TLineList: identifiers whose Level is 1, uses entries that
 * no referenced declaration accounts for, and names with more than one visible declaration. Each
 * report starts its group with an empty line, and only once it has a line to add.
 */
#include "engine/symbols/SymbolReports.h"

#include <algorithm>

#include "engine/Utilities.h"
#include "engine/symbols/SymbolFile.h"

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The unit name of a uses entry: its file-name part in lower case, cut at
// the first ".".
std::string UnitNameOf(const std::string& entry) {
    const std::string name = LowerCase(FileNamePart(entry));
    // For example, "lib/Forms.Controls.pas" gives "forms"; a name with no "." is kept whole.
    return name.substr(0, name.find('.'));
}

bool IsExcludedUnit(const std::string& entry) {
    return IsWordIn(UnitNameOf(entry), ExcludeUnits);
}

}  // namespace

void ReportScopeIdentifiers(const TSymbolBlock& block, TLineList& results) {
    const std::string title = std::string(KindName(block.Kind)) + " " + block.Name.String();
    const std::string file = block.UnitFileName();
    bool first = true;
    for (std::size_t index = 0; index < block.Identifiers.Count(); ++index) {
        const TIdentifier& identifier = block.Identifiers[index];
        // Only identifiers whose Level is 1 are listed.
        if (identifier.Level != 1) continue;
        // Parameters named sender of type TObject are skipped, letter case ignored.
        if (SameText(identifier.Name, "sender") && SameText(identifier.TypeName, "tobject"))
            continue;
        // The group is preceded by an empty line.
        if (first) results.emplace_back();
        first = false;
        results.push_back(Quoted(identifier.Name.String()) + " used locally only.");
        results.push_back("  " + identifier.Name.String() + " : " + identifier.TypeName.String() +
                          " in line " + std::to_string(identifier.Line) + ", " + title + " (file " +
                          file + ")");
    }
}

void ReportUnreferencedUnits(const TSymbolBlock& unit,
                             const std::vector<std::pair<std::string, int>>& units,
                             TReferencedFiles& referenced, const TUnitFileResolver& resolve,
                             TLineList& results) {
    const std::string file = unit.UnitFileName();
    bool first = true;
    for (const auto& [entry, line] : units) {
        // Entries that start with "(" and units named in ExcludeUnits are never reported.
        if (entry.starts_with("(") || IsExcludedUnit(entry)) continue;
        // The tree notes file names without folder; a uses entry may carry one.
        if (referenced.Remove(FileNamePart(entry))) continue;
        // Without a resolver, the entry itself is taken as the source path.
        const std::string resolved = resolve ? resolve(entry) : entry;
        // A symbol file for the unit means it was parsed, so it is truly unreferenced; otherwise
        // the user is asked to parse it first.
        const bool parsed = !SymbolFileOf(resolved).empty();
        const std::string where = " (in line " + std::to_string(line) + ", file " + file + ")";
        if (first) results.emplace_back();
        first = false;
        results.push_back(parsed ? "Warning: Unit " + Quoted(entry) + " is never referenced" + where
                                 : "Please parse " + Quoted(resolved) + " first." + where);
    }
}

void ReportMultipleDefinitions(const TSymbolBlock& scope, const std::string& name, int line,
                               const std::string& displayFile, TLineList& results) {
    const std::vector<TDefinition> definitions = FindDefinitions(scope, name);
    // With fewer than two definitions nothing is added, not even the empty line.
    if (definitions.size() < 2) return;
    results.emplace_back();
    results.push_back(displayFile + ", line " + std::to_string(line) + ", identifier " +
                      Quoted(name) + " multiple definitions");
    for (const TDefinition& definition : definitions) {
        const TSymbolBlock& holder = *definition.Holder;
        std::string text = "  " + definition.Line + ",  " + KindName(holder.Kind) + "  " +
                           holder.Name.String() + " (file " + holder.UnitFileName() + ")";
        // The search covers all of `results`, so a line that is already present anywhere,
        // including in earlier reports, is not added again.
        if (std::find(results.begin(), results.end(), text) == results.end())
            results.push_back(std::move(text));
    }
}
