/*
 * Builds the tree of symbol blocks for a parse. Each block owns its children through unique_ptrs
 * and keeps a plain pointer back to its parent. Each block also holds a list of identifiers that
 * is looked up by name without regard to case. That list searches in order until it reaches
 * kIndexedFrom entries, and from then on uses a hash index. A block can link to a type block,
 * whose identifiers are copied into it, and UnitFileName follows links before parents to reach the
 * enclosing unit.
 */
#include "SymbolBlock.h"

#include <algorithm>

#include "Utilities.h"

const char* KindName(TSymbolBlockKind kind) {
    static const char* const kNames[] = {"unit",  "class", "type", "var",
                                         "const", "proc",  "with", "unknown"};
    const auto index = static_cast<std::size_t>(kind);
    // The table is indexed by the enumerator's value, so its order must follow the enum's; values
    // past kLastSymbolBlockKind give "unknown".
    return index <= kLastSymbolBlockKind ? kNames[index] : "unknown";
}

namespace {

// Below this many identifiers a search in order is cheaper than the index.
constexpr std::size_t kIndexedFrom = 8;

}  // namespace

std::size_t TIdentifierList::TNameHash::operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    return hash;
}

bool TIdentifierList::TSameName::operator()(std::string_view a, std::string_view b) const {
    return SameText(a, b);
}

void TIdentifierList::Index(TIdentifier& identifier) {
    // try_emplace keeps the first identifier of a name; a later one spelled the same in any case
    // stays unindexed, so Find returns the first, just as the search in order does.
    ByName.try_emplace(identifier.Name, &identifier);
}

TIdentifier& TIdentifierList::Add(std::string name, std::string typeName, std::int32_t line) {
    auto identifier = std::make_unique<TIdentifier>();
    identifier->Name = std::move(name);
    identifier->TypeName = std::move(typeName);
    identifier->Line = line;
    // Items holds unique_ptrs, so the pointers in ByName stay valid while the vector grows.
    Items.push_back(std::move(identifier));
    // Once the index exists each new identifier joins it; the eighth Add indexes all eight, and
    // the first seven are searched in order.
    if (!ByName.empty()) {
        Index(*Items.back());
    } else if (Items.size() == kIndexedFrom) {
        for (const auto& each : Items)
            Index(*each);
    }
    return *Items.back();
}

TIdentifier* TIdentifierList::Find(std::string_view name) const {
    if (!ByName.empty()) {
        const auto found = ByName.find(name);
        return found == ByName.end() ? nullptr : found->second;
    }
    for (const auto& identifier : Items)
        if (SameText(identifier->Name, name)) return identifier.get();
    return nullptr;
}

TSymbolBlock::TSymbolBlock(TSymbolBlock* parent, TSymbolBlockKind kind, std::string fileName,
                           std::string name)
    : Parent(parent), Kind(kind), Name(std::move(name)), FileName(std::move(fileName)) {}

std::unique_ptr<TSymbolBlock> TSymbolBlock::CreateRoot(TSymbolBlockKind kind, std::string fileName,
                                                       std::string name) {
    return std::unique_ptr<TSymbolBlock>(
        new TSymbolBlock(nullptr, kind, std::move(fileName), std::move(name)));
}

TSymbolBlock& TSymbolBlock::AddChild(TSymbolBlockKind kind, std::string fileName,
                                     std::string name) {
    Children.push_back(std::unique_ptr<TSymbolBlock>(
        new TSymbolBlock(this, kind, std::move(fileName), std::move(name))));
    return *Children.back();
}

std::unique_ptr<TSymbolBlock> TSymbolBlock::RemoveChild(const TSymbolBlock& child) {
    const auto found = std::find_if(Children.begin(), Children.end(),
                                    [&child](const auto& each) { return each.get() == &child; });
    // A block that is not among the children gives null and nothing changes.
    if (found == Children.end()) return nullptr;
    std::unique_ptr<TSymbolBlock> removed = std::move(*found);
    Children.erase(found);
    // The detached block is a root now, owned by the caller.
    removed->Parent = nullptr;
    return removed;
}

TSymbolBlock& TSymbolBlock::InsertParent(TSymbolBlockKind kind, std::string name) {
    // Needs a parent that holds this block: the new block takes this block's slot, so siblings
    // keep their order. For example, P [A, B, C] with B.InsertParent becomes P [A, N, C] and N
    // [B].
    TSymbolBlock& oldParent = *Parent;
    const auto slot = std::find_if(oldParent.Children.begin(), oldParent.Children.end(),
                                   [this](const auto& each) { return each.get() == this; });
    std::unique_ptr<TSymbolBlock> self = std::move(*slot);
    *slot = std::unique_ptr<TSymbolBlock>(new TSymbolBlock(&oldParent, kind, {}, std::move(name)));
    TSymbolBlock& newParent = **slot;
    Parent = &newParent;
    newParent.Children.push_back(std::move(self));
    return newParent;
}

void TSymbolBlock::AddAncestor(const std::string& name) {
    if (!Ancestors.empty()) Ancestors += ",";
    Ancestors += name;
}

void TSymbolBlock::AddIdentifier(std::string name, std::string typeName, std::int32_t line) {
    // An empty type is stored as "(untyped)".
    if (typeName.empty()) typeName = "(untyped)";
    Identifiers.Add(std::move(name), std::move(typeName), line);
}

void TSymbolBlock::LinkTo(const TSymbolBlock& typeBlock) {
    // Copied first: a block linked to itself would otherwise grow while read.
    const std::size_t count = typeBlock.Identifiers.Count();
    for (std::size_t index = 0; index < count; ++index) {
        const TIdentifier& source = typeBlock.Identifiers[index];
        Identifiers.Add(source.Name, source.TypeName, source.Line);
    }
    // The link is set after copying, so the copy loop reads only what was there before.
    Link = &typeBlock;
}

std::string TSymbolBlock::UnitFileName() const {
    const TSymbolBlock* block = this;
    while (block && block->Kind != TSymbolBlockKind::Unit)
        block = block->Link ? block->Link : block->Parent;
    if (!block || block->FileName.empty()) return {};
    // A name without an extension gets ".pas", e.g. "Main" becomes "Main.pas".
    if (!HasExtension(block->FileName)) return block->FileName + ".pas";
    return block->FileName;
}
