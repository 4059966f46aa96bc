#pragma once
// The names of the constants that reached a symbol tree, kept as a filter:
// a designator is looked up for its constant value, and nearly every one
// names no constant, so most are answered here without a walk up the scopes.
//
// May answer true for a name that no constant has (two names can share a
// bit), never false for one that some constant has, as long as every
// identifier that enters the tree is noted. Never forgets a name while not
// cleared: a constant whose scope was closed only costs a walk.

#include <bitset>
#include <cstddef>
#include <string_view>

#include "engine/symbols/SymbolBlock.h"

class TSymbolConstantFilter {
  public:
    void Clear() { Bits.reset(); }
    // Notes the identifier when its type text makes it a constant ("=value").
    void Note(std::string_view name, std::string_view typeText) {
        if (typeText.starts_with('=')) Bits.set(BitOf(TLookupName(name)));
    }
    // Notes every identifier of `block` and of the blocks below it.
    void NoteAll(const TSymbolBlock& block) {
        for (std::size_t index = 0; index < block.Identifiers.Count(); ++index)
            Note(block.Identifiers[index].Name, block.Identifiers[index].TypeName);
        for (const auto& child : block.Children)
            NoteAll(*child);
    }
    // False when no noted constant is named `name`.
    bool MayHold(const TLookupName& name) const { return Bits.test(BitOf(name)); }

  private:
    static constexpr std::size_t kBits = 1 << 14;
    static std::size_t BitOf(const TLookupName& name) { return name.Hash % kBits; }

    std::bitset<kBits> Bits;
};
