/*
 * Keeps an incremental index over a scope's children. Update notes only the children appended
 * since its last call, putting type blocks into hash buckets and used units into a list. Removed
 * and Replaced keep the count of noted children in step with edits, and fall back to Clear when an
 * indexed child is affected, so that the next Update rebuilds from the first child.
 */
#include "engine/symbols/SymbolChildIndex.h"

#include "engine/Utilities.h"
#include "engine/symbols/SymbolBlock.h"

namespace {

// The kinds the index holds; children of other kinds may come and go freely.
bool IsIndexed(const TSymbolBlock& child) {
    return child.Kind == TSymbolBlockKind::Type || child.Kind == TSymbolBlockKind::Unit;
}

}  // namespace

void TSymbolChildIndex::Update(const TChildren& children) {
    for (; Noted < children.size(); ++Noted) {
        const TSymbolBlock& child = *children[Noted];
        if (child.Kind == TSymbolBlockKind::Type)
            Types[TLookupName(child.Name).Hash].push_back(&child);
        else if (child.Kind == TSymbolBlockKind::Unit)
            Units.push_back(&child);
    }
}

const TSymbolBlock* TSymbolChildIndex::LastType(const TLookupName& name) const {
    const auto found = Types.find(name.Hash);
    if (found == Types.end()) return nullptr;
    // The bucket is walked from its end so the last noted type wins; entries that only share the
    // hash fail the text comparison.
    for (auto child = found->second.rbegin(); child != found->second.rend(); ++child)
        if (SameText((*child)->Name, name.Text)) return *child;
    return nullptr;
}

void TSymbolChildIndex::Removed(const TSymbolBlock& child, std::size_t position) {
    // A child not yet noted changes nothing: the later ones move up, and Update still starts at
    // Noted.
    if (position >= Noted) return;
    // An indexed child has its pointer in Types or Units, so everything is rebuilt; any other
    // child leaving only shortens the noted prefix by one.
    if (IsIndexed(child))
        Clear();
    else
        --Noted;
}

void TSymbolChildIndex::Replaced(const TSymbolBlock& child, const TSymbolBlock& by,
                                 std::size_t position) {
    if (position < Noted && (IsIndexed(child) || IsIndexed(by))) Clear();
}

void TSymbolChildIndex::Clear() {
    Types.clear();
    Units.clear();
    Noted = 0;
}
