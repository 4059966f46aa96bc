#pragma once
// The identifier dictionary's store: a ternary search tree over 8-bit
// characters, mapping a key (an identifier in lower case) to a value (its
// spelling).
//
// Keys are compared byte by byte as unsigned values: a smaller byte continues
// at Lo, a larger one at Hi, an equal one at Eq with the next byte. A key ends
// in a terminal node whose Split is 0; its Lo names the key's entry, and longer
// keys that share the prefix continue at its Hi. So every listing runs in key
// order, a key before the keys that extend it. Keys and values must have the
// same length for SetSubwordCase to make sense; the dictionary guarantees that.
//
// A long-lived server learns every name of every unit it formats and keeps
// it, so a name is kept in as few bytes as will do: its entry (a 16-byte
// head, then the key's and the value's bytes) lies in slabs of 64 KB with the
// other entries, and nodes and entries name each other by 32-bit numbers
// instead of pointers. The slabs are the tree's own, apart from the heap that
// a parse fills and empties: entries made one by one among a parse's
// short-lived records would keep scattered pages of the heap from going back
// to the system once the parse is over. The room of a deleted entry, or of a
// value replaced by one of another length, stays unused until Clear.
//
// Whole keys are also kept in a hash index, chains of entries from a table of
// 4-byte heads: the writer asks for every identifier it writes, and a walk
// through the tree's scattered nodes misses the processor's caches at nearly
// every byte, where the index reads one head and then the entry, whose key
// and value lie beside its hash. A key stored by insert joins the tree itself
// only when an ordered operation (a listing, Delete, SetSubwordCase) next
// needs the tree, so that a parse that only looks up and stores never builds
// or walks it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/writer/SpellingDictionary.h"

class TTernaryTree : public ISpellingDictionary {
  public:
    TTernaryTree() = default;
    TTernaryTree(TTernaryTree&& other) noexcept;
    TTernaryTree& operator=(TTernaryTree&& other) noexcept;
    ~TTernaryTree() override = default;

    // The spelling stored for `lowerCase`; it stays readable until the tree
    // is cleared or destroyed.
    std::optional<std::string_view> find(std::string_view lowerCase) const override;
    // Stores `spelling` for `lowerCase`, replacing a stored one.
    void insert(std::string_view lowerCase, std::string_view spelling) override;
    // Removes `key` and its value; longer keys sharing its prefix stay. A key
    // that is not in the tree changes nothing.
    void Delete(std::string_view key);
    // Adds the value of every key beginning with `prefix` (not empty), in key order.
    void ListWithPrefix(std::string_view prefix, std::vector<std::string>& list) const;
    // For every key that contains `word` in lower case, overwrites the value at
    // the first such position with `word` as typed: only the letter case changes.
    void SetSubwordCase(std::string_view word);
    // Adds every value in key order.
    void DumpValues(std::vector<std::string>& list) const;
    // Removes every key and gives every slab back.
    void Clear() noexcept;

  private:
    // The number of an entry or a node: 1 and up; 0 names none.
    using TId = std::uint32_t;

    // An entry's head; its key's bytes follow it, then its value's.
    struct TEntry {
        TId Next;  // the next entry of its hash chain
        std::uint32_t Hash;
        std::uint32_t KeySize;
        std::uint32_t ValueSize;
    };

    struct TNode {
        TId Lo = 0;  // in a terminal node: the key's entry
        TId Eq = 0;  // in a free node: the next free one
        TId Hi = 0;
        unsigned char Split = 0;  // 0 marks the terminal node of a key
    };

    // A slab of entries, which never moves; the last one is being filled.
    struct TSlab {
        std::unique_ptr<char[]> Bytes;
        std::uint32_t Size = 0;
        std::uint32_t Used = 0;
    };

    std::vector<TSlab> Slabs;
    // Heads of the hash chains; a power of two of them, at least one per entry.
    std::vector<TId> Chains;
    std::size_t Entries = 0;

    // The tree, completed by the const listings too.
    mutable TId Root = 0;
    mutable std::vector<std::unique_ptr<TNode[]>> NodeSlabs;
    mutable std::uint32_t NodesMade = 0;
    mutable TId FreeNodes = 0;
    // The entries from this slab and offset on have not joined the tree yet.
    mutable std::size_t UnlinkedSlab = 0;
    mutable std::uint32_t UnlinkedOffset = 0;

    static std::uint32_t HashOf(std::string_view key);
    static std::string_view KeyOf(const TEntry& entry);
    static char* ValueBytes(TEntry& entry);
    static std::string_view ValueOf(const TEntry& entry);

    TEntry& EntryAt(TId id) const;
    // The link (chain head or Next) that holds `key`'s entry, null when the
    // key is missing.
    TId* ChainLink(std::string_view key, std::uint32_t hash);
    TId FindEntry(std::string_view key, std::uint32_t hash) const;
    // A new entry at the end of the last slab (or of a new one), in no chain.
    TId NewEntry(std::string_view key, std::string_view value, std::uint32_t hash);
    void GrowChains();

    TNode& NodeAt(TId id) const;
    TId NewNode(unsigned char split) const;
    void FreeNode(TId id);
    // Links the entry of every key stored since into the tree.
    void CompleteTree() const;
    // The terminal node of `key`; the nodes on the way are created.
    TNode& TerminalPlace(std::string_view key) const;
    // The link that holds `key`'s terminal node, null when the key is missing.
    TId* TerminalLink(std::string_view key);
    // Calls `visit` with the entry of every terminal node of the subtree at
    // `node`, in key order.
    template <class Visit>
    void VisitInOrder(TId node, Visit&& visit) const;
};
