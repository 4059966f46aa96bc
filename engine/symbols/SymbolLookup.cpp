/*
 * Resolves names by walking from a scope up through its parents, checking at each block its own
 * identifiers and then those of the units it uses. WalkDeclarations drives the walk; the public
 * look-ups differ only in what their callback keeps and whether it stops at the first hit.
 * References are recorded in TReferencedFiles, a set of lower-case unit file names that remembers
 * the last unit file added. LookupIdentifier and FindTypeBlock record into it, while the other
 * look-ups only answer.
 */
#include "engine/symbols/SymbolLookup.h"

#include "engine/Utilities.h"

namespace {

// Leaving a routine or with scope counts as crossing into another scope, as
// does leaving the scope the walk started in.
bool CrossesScope(const TSymbolBlock& block) {
    return block.Kind == TSymbolBlockKind::Proc || block.Kind == TSymbolBlockKind::With;
}

// Calls `visit` (holder, identifier, level) for every declaration of `name`
// along the walk from `scope`, innermost first, until it answers false.
template <typename Visit>
void WalkDeclarations(const TSymbolBlock& scope, const TLookupName& lookup, Visit visit) {
    std::uint8_t level = 2;
    bool crossed = false;
    for (const TSymbolBlock* block = &scope; block; block = block->Parent) {
        // Only the starting block and its used units see 2: after it, either crossed is set or
        // level drops to 1, so every outer block answers 1.
        const std::uint8_t seen = crossed ? 1 : level;
        if (TIdentifier* found = block->Identifiers.Find(lookup))
            if (!visit(*block, *found, seen)) return;
        // A block's used units are searched after its own identifiers, and at the same level.
        for (const TSymbolBlock* unit : block->UsedUnits())
            if (TIdentifier* found = unit->Identifiers.Find(lookup))
                if (!visit(*unit, *found, seen)) return;
        if (CrossesScope(*block))
            crossed = true;
        else
            level = 1;
    }
}

}  // namespace

void TReferencedFiles::Add(std::string_view fileName) {
    Files.insert(LowerCase(fileName));
}

void TReferencedFiles::AddUnitFile(std::string_view unitFile) {
    // The same unit file given again in a row is skipped without building its lower-case name.
    if (unitFile.empty() || unitFile == LastUnitFile) return;
    Add(UnitSourceName(FileNamePart(unitFile)));
    LastUnitFile = unitFile;
}

bool TReferencedFiles::Contains(std::string_view fileName) const {
    return Files.count(LowerCase(fileName)) > 0;
}

bool TReferencedFiles::Remove(std::string_view fileName) {
    // The remembered file may be the one erased here; without this, AddUnitFile would skip adding
    // it back.
    LastUnitFile.clear();
    return Files.erase(LowerCase(fileName)) > 0;
}

void TReferencedFiles::Clear() {
    Files.clear();
    LastUnitFile.clear();
}

void MarkFileReferenced(const TSymbolBlock& block, TReferencedFiles& referenced) {
    // A block with no unit above it marks nothing.
    if (const TSymbolBlock* unit = block.UnitBlock()) referenced.AddUnitFile(unit->FileName);
}

TIdentifier* LookupIdentifier(const TSymbolBlock& scope, std::string_view name,
                              TReferencedFiles& referenced) {
    TIdentifier* result = nullptr;
    WalkDeclarations(scope, TLookupName(name),
                     [&](const TSymbolBlock& holder, TIdentifier& identifier, std::uint8_t level) {
                         // The first declaration met wins: its file is marked, its level is passed
                         // to SetLevel, and the walk stops.
                         MarkFileReferenced(holder, referenced);
                         identifier.SetLevel(level);
                         result = &identifier;
                         return false;
                     });
    return result;
}

TVisibleIdentifier FindVisibleIdentifier(const TSymbolBlock& scope, std::string_view name) {
    return FindVisibleIdentifier(scope, TLookupName(name));
}

TVisibleIdentifier FindVisibleIdentifier(const TSymbolBlock& scope, const TLookupName& name) {
    TVisibleIdentifier result;
    WalkDeclarations(scope, name,
                     [&](const TSymbolBlock& holder, TIdentifier& identifier, std::uint8_t) {
                         result = {&identifier, &holder};
                         return false;
                     });
    return result;
}

std::vector<TDefinition> FindDefinitions(const TSymbolBlock& scope, std::string_view name) {
    std::vector<TDefinition> result;
    WalkDeclarations(scope, TLookupName(name),
                     [&](const TSymbolBlock& holder, TIdentifier& identifier, std::uint8_t) {
                         result.push_back({&holder, identifier.Name.String() + " : " +
                                                        identifier.TypeName.String() + " in line " +
                                                        std::to_string(identifier.Line)});
                         // Answering true keeps the walk going, so shadowed outer declarations are
                         // collected too.
                         return true;
                     });
    return result;
}

const TSymbolBlock* FindTypeBlock(const TSymbolBlock& scope, std::string_view name,
                                  TReferencedFiles& referenced) {
    // The last declaration of a name counts: a class declared ahead
    // ("TA = class;") has an empty scope of its own, and its members are in
    // the full declaration that follows.
    const TLookupName lookup(name);
    // The first block on the way up that answers ends the search, so an inner scope's types hide
    // those of an outer scope and its units.
    for (const TSymbolBlock* block = &scope; block; block = block->Parent) {
        const TSymbolBlock* found = block->LastTypeChild(lookup);
        // Used units are asked only when the block itself has no such type, in UsedUnits order,
        // and the loop stops at the first unit that has it.
        for (auto unit = block->UsedUnits().begin(); !found && unit != block->UsedUnits().end();
             ++unit)
            found = (*unit)->LastTypeChild(lookup);
        if (found) {
            MarkFileReferenced(*found, referenced);
            return found;
        }
    }
    return nullptr;
}
