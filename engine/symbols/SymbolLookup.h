#pragma once
// Resolving names against the symbol tree: the walk from a scope up to the
// unit, through each scope's own identifiers and those of the used units read
// into it, innermost declaration first.
//
// LookupIdentifier records the reference: the identifier's Level (2 when met
// in the scope that declares it or a used unit read there, 1 when found only
// after leaving the starting scope or crossing a routine or with scope) and
// the unit file it lives in (TReferencedFiles). The other look-ups only
// answer, except FindTypeBlock, which also notes the file.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/symbols/SymbolBlock.h"

// File names (without folder) of the units whose declarations a parse
// referenced; letter case does not count.
class TReferencedFiles {
  public:
    void Add(std::string_view fileName);
    // Adds the file-name part of a unit block's FileName, ".pas" appended
    // when it has no extension; nothing when it is empty.
    void AddUnitFile(std::string_view unitFile);
    bool Contains(std::string_view fileName) const;
    // True when the name was there.
    bool Remove(std::string_view fileName);
    void Clear();
    std::size_t Count() const { return Files.size(); }

  private:
    std::set<std::string> Files;  // lower case
    // The FileName last given to AddUnitFile, while its entry is surely in
    // Files: a parse references one unit's declarations many times in a row.
    std::string LastUnitFile;
};

// Adds the file-name part of the block's UnitFileName (nothing when empty).
void MarkFileReferenced(const TSymbolBlock& block, TReferencedFiles& referenced);

// The identifier `name` as a reference in `scope` resolves; null when none.
TIdentifier* LookupIdentifier(const TSymbolBlock& scope, std::string_view name,
                              TReferencedFiles& referenced);

// Where `name` resolves from `scope`, without recording a reference.
struct TVisibleIdentifier {
    TIdentifier* Identifier = nullptr;
    const TSymbolBlock* Holder = nullptr;  // the block whose list holds it
};
TVisibleIdentifier FindVisibleIdentifier(const TSymbolBlock& scope, const TLookupName& name);
TVisibleIdentifier FindVisibleIdentifier(const TSymbolBlock& scope, std::string_view name);

// Every declaration of `name` visible from `scope`, innermost first: the
// holding blocks, and for each the line "name : type in line N".
struct TDefinition {
    const TSymbolBlock* Holder = nullptr;
    std::string Line;
};
std::vector<TDefinition> FindDefinitions(const TSymbolBlock& scope, std::string_view name);

// The type block `name` visible from `scope`: a kind-2 child of a block on the
// way up, or of a used unit read into one (the last such child of a block, so a
// class declared ahead resolves to its full declaration); null when none.
const TSymbolBlock* FindTypeBlock(const TSymbolBlock& scope, std::string_view name,
                                  TReferencedFiles& referenced);
