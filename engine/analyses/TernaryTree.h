#pragma once
// The identifier dictionary's store: a ternary search tree over 8-bit
// characters, mapping a key (an identifier in lower case) to a value (its
// spelling).
//
// Keys are compared byte by byte as unsigned values: a smaller byte continues
// at Lo, a larger one at Hi, an equal one at Eq with the next byte. A key ends
// in a terminal node whose Split is 0; it holds the value, and longer keys that
// share the prefix continue at its Hi. So every listing runs in key order, a
// key before the keys that extend it. Keys and values must have the same
// length for SetSubwordCase to make sense; the dictionary guarantees that.
//
// Whole keys are also kept in a hash index over the terminal nodes: the
// writer asks for every identifier it writes, and a walk through the tree's
// scattered nodes misses the processor's caches at nearly every byte. The
// index holds only each key's hash and terminal node (which carries the key),
// so that it stays small enough for the caches, a probe rejects other keys
// without comparing them, and growing it moves plain pairs. A key stored by
// insert or Insert joins the tree itself only when an ordered operation (a
// listing, Delete, SetSubwordCase) next needs the tree, so that a parse that
// only looks up and stores never walks it.
//
// The nodes of every tree lie side by side in slabs of their own, apart from
// the heap that a parse fills and empties: a long-lived server learns names
// with every request, and nodes made one by one among a parse's short-lived
// records would keep scattered pages of the heap from going back to the
// system once the parse is over. A deleted node's room is taken by the next
// node; the slabs stay for the process's lifetime.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/writer/SpellingDictionary.h"

class TTernaryTree : public ISpellingDictionary {
  public:
    struct TNode {
        unsigned char Split = 0;  // 0 marks the terminal node of a key
        std::unique_ptr<TNode> Lo, Eq, Hi;
        std::string Key;    // the whole key, in terminal nodes only
        std::string Value;  // the spelling, in terminal nodes only

        static void* operator new(std::size_t bytes);
        static void operator delete(void* node, std::size_t bytes) noexcept;
    };

    // The terminal node of `key`, created with an empty value when missing;
    // the caller stores the value in it.
    TNode& Insert(std::string_view key);
    // The terminal node of `key`, null when the key is not in the tree.
    TNode* Search(std::string_view key) const;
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
    // Removes every key.
    void Clear();

    const std::string* find(const std::string& lowerCase) const override;
    void insert(const std::string& lowerCase, const std::string& spelling) override;

  private:
    // One slot of the hash index: a key's hash and terminal node (null: free).
    struct TSlot {
        std::size_t Hash = 0;
        TNode* Node = nullptr;
    };

    // The const listings complete the tree too.
    mutable std::unique_ptr<TNode> Root;
    // Open addressing with linear probing; the number of slots is a power of
    // two, at most half of them used.
    std::vector<TSlot> Index;
    std::size_t Used = 0;
    // The nodes of the keys stored since the tree was last completed.
    mutable std::vector<std::unique_ptr<TNode>> Unlinked;

    static std::size_t HashOf(std::string_view key);
    // The slot that holds `key` (whose hash is `hash`), or the free slot
    // where it belongs (the index must not be empty).
    std::size_t SlotAt(std::string_view key, std::size_t hash) const;
    void AddToIndex(TNode& node, std::size_t hash);
    void GrowIndex();
    void RebuildIndex();
    // Links the node of every key stored since into the tree.
    void CompleteTree() const;
    // The link that holds (or is to hold) `key`'s terminal node; the nodes on
    // the way are created.
    static std::unique_ptr<TNode>& TerminalPlace(std::unique_ptr<TNode>& root,
                                                 std::string_view key);
    // The link that holds `key`'s terminal node, null when the key is missing.
    std::unique_ptr<TNode>* TerminalLink(std::string_view key);
};
