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
// Lookups visit one node per byte plus the branching, whatever the size; a
// whole-key lookup first asks a small cache of recent answers (see Recent).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SpellingDictionary.h"

class TTernaryTree : public ISpellingDictionary {
  public:
    struct TNode {
        unsigned char Split = 0;  // 0 marks the terminal node of a key
        std::unique_ptr<TNode> Lo, Eq, Hi;
        std::string Value;  // the spelling, in terminal nodes only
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
    void Clear() {
        Root.reset();
        Recent.clear();
    }

    const std::string* find(const std::string& lowerCase) const override;
    void insert(const std::string& lowerCase, const std::string& spelling) override;

  private:
    std::unique_ptr<TNode> Root;
    // The last key looked up or stored at each slot (direct-mapped by the
    // key's hash) with its terminal node. The writer asks for every
    // identifier it writes and most come again within a unit; a walk through
    // the tree's scattered nodes misses the processor's caches at nearly
    // every step, a slot does not. Emptied whenever a node may go away.
    struct TRecent {
        std::string Key;
        TNode* Node = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 4096;
    mutable std::vector<TRecent> Recent;  // sized at first use
    TRecent& RecentSlot(const std::string& key) const;
    // The link that holds `key`'s terminal node, null when the key is missing.
    std::unique_ptr<TNode>* TerminalLink(std::string_view key);
};
