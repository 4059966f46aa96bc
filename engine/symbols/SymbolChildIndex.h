#pragma once
// The children of a scope that look-ups ask for by name or kind: its type
// blocks by name and the used units read into it. A look-up walks every
// scope up to the unit and asks each of them, so a scope with thousands of
// types (or a used unit with them) must answer without passing them all.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TSymbolBlock;
struct TLookupName;

class TSymbolChildIndex {
  public:
    using TChildren = std::vector<std::unique_ptr<TSymbolBlock>>;

    // Notes the children appended since the last call. A child's kind and
    // name are read when it is noted and must not change afterwards.
    void Update(const TChildren& children);
    // The last type child noted under `name` (letter case ignored); null when none.
    const TSymbolBlock* LastType(const TLookupName& name) const;
    // The used-unit children noted, in order.
    const std::vector<const TSymbolBlock*>& UsedUnits() const { return Units; }
    // `child` leaves the children at `position`; the later ones move up.
    void Removed(const TSymbolBlock& child, std::size_t position);
    // `by` takes the place of `child` at `position`.
    void Replaced(const TSymbolBlock& child, const TSymbolBlock& by, std::size_t position);
    // Forgets everything noted: the next Update notes every child again.
    void Clear();

  private:
    // By the hash of the name (letter case ignored), in the children's order.
    std::unordered_map<std::uint32_t, std::vector<const TSymbolBlock*>> Types;
    std::vector<const TSymbolBlock*> Units;
    std::size_t Noted = 0;  // children noted, from the first
};
