// The filter that spares most designators a walk up the scopes: it must hold
// every constant noted, wherever in a tree it was declared.

#include <gtest/gtest.h>

#include <string>

#include "engine/symbols/SymbolBlock.h"
#include "engine/symbols/SymbolConstantFilter.h"

namespace {

using K = TSymbolBlockKind;

// Wraps the probe in TLookupName, so the tests can probe with a letter case other than the one
// noted, such as "LIMIT7" for "Limit7".
bool MayHold(const TSymbolConstantFilter& filter, const std::string& name) {
    return filter.MayHold(TLookupName(name));
}

}  // namespace

TEST(SymbolConstantFilter, HoldsEveryConstantNotedInAnyLetterCase) {
    TSymbolConstantFilter filter;
    // Five hundred names are noted, and every one of them must still be held when probed in upper
    // case.
    for (int index = 0; index < 500; ++index)
        filter.Note("Limit" + std::to_string(index), "=0");
    for (int index = 0; index < 500; ++index)
        EXPECT_TRUE(MayHold(filter, "LIMIT" + std::to_string(index))) << index;
    // Clear empties the filter, so a name that was noted before is no longer held.
    filter.Clear();
    EXPECT_FALSE(MayHold(filter, "limit1"));
}

TEST(SymbolConstantFilter, PassesOverNamesThatAreNoConstants) {
    TSymbolConstantFilter filter;
    // Judging by the expectations, only a type text that starts with "=" counts as a constant.
    // "Integer" and "procedure" are passed over.
    filter.Note("Count", "Integer");
    filter.Note("Run", "procedure");
    filter.Note("Limit", "=10");
    EXPECT_FALSE(MayHold(filter, "count"));
    EXPECT_FALSE(MayHold(filter, "run"));
    EXPECT_TRUE(MayHold(filter, "limit"));
}

TEST(SymbolConstantFilter, AReadUnitIsNotedWithTheBlocksBelowIt) {
    const auto unit = TSymbolBlock::CreateRoot(K::Unit, "/src/other.pas", "Other");
    unit->AddIdentifier("Top", "='a'", 3);
    TSymbolBlock& type = unit->AddChild(K::Type, {}, "TThing");
    type.AddIdentifier("Inner", "=2", 5);
    type.AddChild(K::Proc, {}, "Run").AddIdentifier("Deep", "=3", 7);
    TSymbolConstantFilter filter;
    // NoteAll takes constants from the unit and from its nested type and routine blocks, so
    // "Deep", two levels down, is held too.
    filter.NoteAll(*unit);
    for (const char* name : {"top", "inner", "deep"})
        EXPECT_TRUE(MayHold(filter, name)) << name;
}
