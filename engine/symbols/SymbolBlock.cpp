/*
 * Implements the scopes of the symbol tree and the identifier lists they hold. A list may start
 * with lazy copies of another list (CopiedFrom, CopiedCount), placed in front of its own Items. A
 * look-up asks the copied-from list first, then its own Items: through the open Slots table once
 * the list has kIndexedFrom identifiers, by a search in order before that. All blocks of one tree
 * share the root's text store. RemoveChild and InsertParent report each change to the child index,
 * when one was made, so that its positions stay in step with Children.
 */
#include "engine/symbols/SymbolBlock.h"

#include <algorithm>

#include "engine/Utilities.h"

const char* KindName(TSymbolBlockKind kind) {
    static const char* const kNames[] = {"unit",  "class", "type", "var",
                                         "const", "proc",  "with", "unknown"};
    const auto index = static_cast<std::size_t>(kind);
    // A byte read from a symbol file may exceed the last kind; it gives "unknown" instead of
    // reading past the table.
    return index <= kLastSymbolBlockKind ? kNames[index] : "unknown";
}

std::string ProceduralTypeText(std::string_view keyword, bool parameters, std::string_view result,
                               bool ofObject) {
    std::string text(keyword);
    // For example ("function", true, "Integer", false) gives "function(...): Integer"; a
    // parenthesis always follows the keyword, which is what IsProceduralTypeText looks for.
    text += parameters ? "(...)" : "()";
    if (!result.empty()) text.append(": ").append(result);
    if (ofObject) text += " of object";
    return text;
}

bool IsProceduralTypeText(std::string_view typeText) {
    // A routine's bare "procedure" has no parenthesis after it, so it does not match.
    return typeText.starts_with("procedure(") || typeText.starts_with("function(");
}

namespace {

// Below this many identifiers a search in order is cheaper than the index.
constexpr std::size_t kIndexedFrom = 8;

bool IsNamed(const TIdentifier& identifier, const TLookupName& name) {
    // The stored hash rejects most other names before the slower comparison that ignores letter
    // case.
    return identifier.Name.Hash() == name.Hash && SameText(identifier.Name, name.Text);
}

}  // namespace

TLookupName::TLookupName(std::string_view text) : Text(text), Hash(NameHash(text)) {}

std::size_t TIdentifierList::SlotOf(const TLookupName& name) const {
    // SlotCount is a power of two, so the mask wraps the probe. Add keeps the table at most half
    // full, so the probe always reaches an empty slot. For example, with 32 slots a hash of 0x45
    // starts at slot 5.
    const std::size_t mask = SlotCount - 1;
    std::size_t at = name.Hash & mask;
    while (Slots[at] != 0 && !IsNamed(Items[Slots[at] - 1], name))
        at = (at + 1) & mask;
    return at;
}

void TIdentifierList::Index(std::size_t position) {
    const TIdentifier& identifier = Items[position];
    const TLookupName name(identifier.Name, identifier.Name.Hash());
    std::uint32_t& slot = Slots[SlotOf(name)];
    // A later identifier with the same name finds the earlier one's slot taken and leaves it, so
    // the first in order stays the one found.
    if (slot == 0) slot = static_cast<std::uint32_t>(position + 1);
}

// Fills a table of `slots` (a power of two) in list order, so that the
// first identifier of each name is the one found.
void TIdentifierList::Reindex(std::size_t slots) {
    Slots = std::make_unique<std::uint32_t[]>(slots);
    SlotCount = static_cast<std::uint32_t>(slots);
    for (std::size_t position = 0; position < Items.size(); ++position)
        Index(position);
}

TIdentifier& TIdentifierList::Add(std::string_view name, std::string_view typeName,
                                  std::int32_t line) {
    TSymbolTextStore& texts = TextStore();
    TIdentifier& identifier = Items.emplace_back();
    identifier.Name = texts.Keep(name);
    identifier.TypeName = texts.Keep(typeName);
    identifier.Line = line;
    // Lists below kIndexedFrom stay unindexed: the first seven adds leave SlotCount at 0. The
    // eighth builds 32 slots, and the seventeenth (34 > 32) rebuilds with 64. Between rebuilds,
    // only the newest identifier is placed.
    if (Items.size() * 2 > SlotCount) {
        if (Items.size() >= kIndexedFrom) Reindex(std::max<std::size_t>(32, SlotCount * 2));
    } else {
        Index(Items.size() - 1);
    }
    return identifier;
}

void TIdentifierList::AddCopiesOf(const TIdentifierList& source) {
    if (source.Count() == 0) return;
    // No copy is made yet: the list only remembers the source and how many identifiers it has now,
    // and At builds the copies when one is first reached.
    if (Count() == 0) {
        CopiedFrom = &source;
        CopiedCount = static_cast<std::uint32_t>(source.Count());
        return;
    }
    // Counted first: a list copied into itself would otherwise grow while read.
    const std::size_t count = source.Count();
    for (std::size_t index = 0; index < count; ++index) {
        const TIdentifier& original = source[index];
        // Into a list that is not empty, the copies become ordinary Items after its own
        // identifiers.
        Add(original.Name, original.TypeName, original.Line);
    }
}

void TIdentifierList::Clear() {
    CopiedFrom = nullptr;
    CopiedCount = 0;
    Copies.reset();
    Items.clear();
    Slots.reset();
    SlotCount = 0;
}

TIdentifier& TIdentifierList::At(std::size_t index) const {
    // Indices past the copies map into Items; for example, with 3 copies, index 4 is Items[1].
    if (index >= CopiedCount) return Items[index - CopiedCount];
    if (!Copies) {
        Copies = std::make_unique<TIdentifier[]>(CopiedCount);
        for (std::size_t each = 0; each < CopiedCount; ++each) {
            // All copies are made at once, and each level is set back to 0 so that marks on the
            // source do not carry over.
            Copies[each] = (*CopiedFrom)[each];
            Copies[each].Level = 0;
        }
    }
    return Copies[index];
}

const std::shared_ptr<TSymbolTextStore>& TIdentifierList::SharedTextStore() {
    if (!Texts) Texts = std::make_shared<TSymbolTextStore>();
    return Texts;
}

TIdentifier* TIdentifierList::Find(std::string_view name) const {
    return Find(TLookupName(name));
}

TIdentifier* TIdentifierList::Find(const TLookupName& name) const {
    const std::size_t index = IndexOf(name);
    return index == kNowhere ? nullptr : &At(index);
}

std::size_t TIdentifierList::IndexOf(const TLookupName& name) const {
    if (CopiedFrom) {
        // The source finds the first of the name; a place beyond the copied
        // ones means that none of them has it.
        const std::size_t copied = CopiedFrom->IndexOf(name);
        // A copy of the name is found before any of this list's own identifiers, matching list
        // order.
        if (copied < CopiedCount) return copied;
    }
    const std::size_t position = PositionOf(name);
    // The Items position is shifted past the copies into list order.
    return position == kNowhere ? kNowhere : CopiedCount + position;
}

std::size_t TIdentifierList::PositionOf(const TLookupName& name) const {
    if (SlotCount == 0) return PositionInOrder(name);
    const std::uint32_t slot = Slots[SlotOf(name)];
    return slot == 0 ? kNowhere : slot - 1;
}

std::size_t TIdentifierList::PositionInOrder(const TLookupName& name) const {
    for (std::size_t position = 0; position < Items.size(); ++position)
        if (IsNamed(Items[position], name)) return position;
    return kNowhere;
}

// Keep runs in the body, after Identifiers has been given the store, so Name and FileName are kept
// in the tree's shared store.
TSymbolBlock::TSymbolBlock(TSymbolBlock* parent, std::shared_ptr<TSymbolTextStore> texts,
                           TSymbolBlockKind kind, std::string_view fileName, std::string_view name)
    : Parent(parent), Kind(kind), Identifiers(std::move(texts)) {
    Name = Keep(name);
    FileName = Keep(fileName);
}

std::unique_ptr<TSymbolBlock> TSymbolBlock::CreateRoot(TSymbolBlockKind kind,
                                                       std::string_view fileName,
                                                       std::string_view name) {
    // Each root gets its own store; AddChild and InsertParent pass it down to every block below.
    return std::unique_ptr<TSymbolBlock>(
        new TSymbolBlock(nullptr, std::make_shared<TSymbolTextStore>(), kind, fileName, name));
}

TSymbolBlock& TSymbolBlock::AddChild(TSymbolBlockKind kind, std::string_view fileName,
                                     std::string_view name) {
    Children.push_back(std::unique_ptr<TSymbolBlock>(
        new TSymbolBlock(this, Identifiers.SharedTextStore(), kind, fileName, name)));
    return *Children.back();
}

std::unique_ptr<TSymbolBlock> TSymbolBlock::RemoveChild(const TSymbolBlock& child) {
    // The scope that closes is nearly always the last child.
    const auto found = std::find_if(Children.rbegin(), Children.rend(),
                                    [&child](const auto& each) { return each.get() == &child; });
    if (found == Children.rend()) return nullptr;
    // Turns the reverse iterator into a forward one that points at the same child.
    const auto at = std::next(found).base();
    // The index hears of the removal before the erase, while the position is still valid.
    if (ChildIndex) ChildIndex->Removed(child, static_cast<std::size_t>(at - Children.begin()));
    std::unique_ptr<TSymbolBlock> removed = std::move(*at);
    Children.erase(at);
    // The removed block is no longer in the tree, so it must not point back into it.
    removed->Parent = nullptr;
    return removed;
}

TSymbolBlock& TSymbolBlock::InsertParent(TSymbolBlockKind kind, std::string_view name) {
    // Requires a parent that lists this block among its children; the search is not checked for
    // failure.
    TSymbolBlock& oldParent = *Parent;
    const auto found = std::find_if(oldParent.Children.rbegin(), oldParent.Children.rend(),
                                    [this](const auto& each) { return each.get() == this; });
    const auto slot = std::next(found).base();
    std::unique_ptr<TSymbolBlock> self = std::move(*slot);
    *slot = std::unique_ptr<TSymbolBlock>(
        new TSymbolBlock(&oldParent, Identifiers.SharedTextStore(), kind, {}, name));
    TSymbolBlock& newParent = **slot;
    if (oldParent.ChildIndex)
        oldParent.ChildIndex->Replaced(*self, newParent,
                                       static_cast<std::size_t>(slot - oldParent.Children.begin()));
    Parent = &newParent;
    newParent.Children.push_back(std::move(self));
    return newParent;
}

void TSymbolBlock::AddAncestor(std::string_view name) {
    Ancestors =
        Keep(Ancestors.empty() ? std::string(name) : Ancestors.String() + "," + std::string(name));
}

void TSymbolBlock::AddIdentifier(std::string_view name, std::string_view typeName,
                                 std::int32_t line) {
    Identifiers.Add(name, typeName.empty() ? "(untyped)" : typeName, line);
}

void TSymbolBlock::LinkTo(const TSymbolBlock& typeBlock) {
    // Link is set after the copies, and UnitBlock follows Link in preference to Parent.
    Identifiers.AddCopiesOf(typeBlock.Identifiers);
    Link = &typeBlock;
}

const TSymbolBlock* TSymbolBlock::UnitBlock() const {
    const TSymbolBlock* block = this;
    // Stops at the first unit block, or at null when neither a link nor a parent leads on.
    while (block && block->Kind != TSymbolBlockKind::Unit)
        block = block->Link ? block->Link : block->Parent;
    return block;
}

std::string TSymbolBlock::UnitFileName() const {
    const TSymbolBlock* unit = UnitBlock();
    if (!unit || unit->FileName.empty()) return {};
    return UnitSourceName(unit->FileName);
}

TSymbolChildIndex& TSymbolBlock::UpdatedIndex() const {
    // The index is made on the first ask and brought up to date with Children on every ask.
    if (!ChildIndex) ChildIndex = std::make_unique<TSymbolChildIndex>();
    ChildIndex->Update(Children);
    return *ChildIndex;
}

const TSymbolBlock* TSymbolBlock::LastTypeChild(const TLookupName& name) const {
    return UpdatedIndex().LastType(name);
}

const std::vector<const TSymbolBlock*>& TSymbolBlock::UsedUnits() const {
    return UpdatedIndex().UsedUnits();
}
