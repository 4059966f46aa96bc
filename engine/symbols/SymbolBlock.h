#pragma once
// The scopes of the symbol tree: one TSymbolBlock per unit, type, routine,
// bound class or with statement, each with the identifiers declared in it.
//
// A block owns its children and its identifiers; Parent and Link only point.
// A root is made with CreateRoot and owned by its caller; every other block is
// made by AddChild (or InsertParent) and owned by its parent. Names compare
// as Pascal compares them: letter case does not count.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/StableList.h"
#include "engine/symbols/SymbolChildIndex.h"
#include "engine/symbols/SymbolText.h"

// Stored as one byte in the symbol file; KindName gives the display names.
enum class TSymbolBlockKind : std::uint8_t {
    Unit = 0,   // the parsed unit, or a used unit read from its symbol file
    Class = 1,  // the class scope bound above a method implementation
    Type = 2,   // a declared type with its fields and methods
    Var = 3,
    Const = 4,
    Proc = 5,     // a routine
    With = 6,     // a with statement (or a qualified name) over a known type
    Unknown = 7,  // made to be filled from a symbol file
};
constexpr std::uint8_t kLastSymbolBlockKind = 7;

// "unit", "class", "type", "var", "const", "proc", "with", "unknown".
const char* KindName(TSymbolBlockKind kind);

// The type text of a variable or field whose procedural type is written out
// in its declaration: "procedure(...)", "procedure() of object",
// "function(...): Integer". Never "procedure" alone, which marks a routine.
std::string ProceduralTypeText(std::string_view keyword, bool parameters, std::string_view result,
                               bool ofObject);
// True for a text made by ProceduralTypeText.
bool IsProceduralTypeText(std::string_view typeText);

// One declared identifier; its texts are kept by the tree's text store.
struct TIdentifier {
    TSymbolText Name;       // as written
    TSymbolText TypeName;   // the declared type text; "procedure" for routines
    std::int32_t Line = 0;  // from 1
    // 0 never referenced, 1 referenced only from other scopes than the
    // declaring one, 2 referenced from the declaring scope itself. Only grows.
    std::uint8_t Level = 0;

    void SetLevel(std::uint8_t level) {
        if (level > Level) Level = level;
    }
};

// A name looked up in several lists (a walk up the scopes), its hash (letter
// case ignored) worked out once.
struct TLookupName {
    explicit TLookupName(std::string_view text);
    TLookupName(std::string_view text, std::uint32_t hash) : Text(text), Hash(hash) {}
    std::string_view Text;
    std::uint32_t Hash;
};

// An ordered list that owns its identifiers; an identifier stays where it is
// while the list grows. A long list keeps an index by name, so that a look-up
// (made for nearly every name a parse meets) does not compare against every
// identifier; names must not change once added.
//
// The copies that AddCopiesOf puts into an empty list are made only when a
// look-up or a reader reaches them: a class's members are copied into the
// scope of each of its method bodies, which most often looks at none of them.
//
// The texts go to `texts`, shared with the other lists of the same tree; a
// list made without one makes its own when it first needs it.
class TIdentifierList {
  public:
    TIdentifierList() = default;
    explicit TIdentifierList(std::shared_ptr<TSymbolTextStore> texts) : Texts(std::move(texts)) {}

    TIdentifier& Add(std::string_view name, std::string_view typeName, std::int32_t line);
    // Appends a copy (level 0) of every identifier of `source`, which may be
    // this list. Into an empty list the copies refer to `source`, which must
    // then outlive this list and keep the names it has now.
    void AddCopiesOf(const TIdentifierList& source);
    // The first identifier in list order named `name` (letter case ignored).
    TIdentifier* Find(std::string_view name) const;
    TIdentifier* Find(const TLookupName& name) const;
    void Clear();
    // The store this list keeps its texts in (made when none was given).
    TSymbolTextStore& TextStore() { return *SharedTextStore(); }
    const std::shared_ptr<TSymbolTextStore>& SharedTextStore();

    std::size_t Count() const { return CopiedCount + Items.size(); }
    const TIdentifier& operator[](std::size_t index) const { return At(index); }
    TIdentifier& operator[](std::size_t index) { return At(index); }

  private:
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

    // Where `name` is in Slots, else the empty slot where it would go.
    std::size_t SlotOf(const TLookupName& name) const;
    // The place in list order of the first identifier named `name`, else kNowhere.
    std::size_t IndexOf(const TLookupName& name) const;
    // The position in Items of the first identifier named `name`, else kNowhere.
    std::size_t PositionOf(const TLookupName& name) const;
    std::size_t PositionInOrder(const TLookupName& name) const;
    // The identifier at `index` in list order; the copies are made when the
    // first of them is reached.
    TIdentifier& At(std::size_t index) const;
    void Index(std::size_t position);
    void Reindex(std::size_t slots);

    std::shared_ptr<TSymbolTextStore> Texts;
    // The list whose first CopiedCount identifiers this list holds copies of,
    // in front of its own Items.
    const TIdentifierList* CopiedFrom = nullptr;
    std::uint32_t CopiedCount = 0;
    std::uint32_t SlotCount = 0;  // of Slots
    // The copies, all made at once when the first is reached; null until then.
    mutable std::unique_ptr<TIdentifier[]> Copies;
    // A look-up through a const block marks what it finds (Level).
    mutable TStableList<TIdentifier> Items;
    // An open table of positions in Items plus one (0: empty), placed by a
    // hash that ignores letter case; only the first identifier of a name is
    // in it. None while the list is short enough to search in order.
    std::unique_ptr<std::uint32_t[]> Slots;
};

class TSymbolBlock {
  public:
    TSymbolBlock(const TSymbolBlock&) = delete;
    TSymbolBlock& operator=(const TSymbolBlock&) = delete;

    static std::unique_ptr<TSymbolBlock> CreateRoot(TSymbolBlockKind kind,
                                                    std::string_view fileName,
                                                    std::string_view name);
    // A new block appended to Children; it keeps its texts in this block's store.
    TSymbolBlock& AddChild(TSymbolBlockKind kind, std::string_view fileName, std::string_view name);
    // Takes `child` out of Children and hands it to the caller; null when it
    // is no child of this block.
    std::unique_ptr<TSymbolBlock> RemoveChild(const TSymbolBlock& child);
    // Puts a new block in this block's place in its parent's Children and
    // makes this block the new block's only child; returns the new block.
    // The block must have a parent.
    TSymbolBlock& InsertParent(TSymbolBlockKind kind, std::string_view name);

    // `text` kept in the store of this block's tree, for Name and Ancestors.
    TSymbolText Keep(std::string_view text) { return Identifiers.TextStore().Keep(text); }
    // Ancestors := name, or Ancestors + "," + name.
    void AddAncestor(std::string_view name);
    // Appends an identifier of level 0; an empty type is stored as "(untyped)".
    void AddIdentifier(std::string_view name, std::string_view typeName, std::int32_t line);
    // Appends a copy (level 0) of every identifier of `typeBlock` and links to it.
    void LinkTo(const TSymbolBlock& typeBlock);

    // The file of the unit this block belongs to: up through Link where set,
    // else Parent, to the first unit block; ".pas" appended to a name without
    // extension; empty when no unit block (or no file name) is reached.
    std::string UnitFileName() const;
    // The unit block that UnitFileName reads; null when none is reached.
    const TSymbolBlock* UnitBlock() const;

    // The last child of the type kind named `name` (letter case ignored);
    // null when none.
    const TSymbolBlock* LastTypeChild(const TLookupName& name) const;
    // The children of the unit kind (used units read into this scope), in order.
    const std::vector<const TSymbolBlock*>& UsedUnits() const;

    TSymbolBlock* Parent = nullptr;
    std::vector<std::unique_ptr<TSymbolBlock>> Children;
    TSymbolBlockKind Kind = TSymbolBlockKind::Unknown;
    TSymbolText Ancestors;  // comma list without blanks
    TSymbolText Name;
    TSymbolText FileName;  // set on unit blocks only
    TIdentifierList Identifiers;
    const TSymbolBlock* Link = nullptr;  // the type block copied by LinkTo

  private:
    // Children are appended by AddChild and leave by RemoveChild or
    // InsertParent, which keep the index in step. Made by the first look-up
    // that asks this block: most blocks are never asked.
    mutable std::unique_ptr<TSymbolChildIndex> ChildIndex;
    TSymbolChildIndex& UpdatedIndex() const;

    TSymbolBlock(TSymbolBlock* parent, std::shared_ptr<TSymbolTextStore> texts,
                 TSymbolBlockKind kind, std::string_view fileName, std::string_view name);
};
