/*
 * Stores keys in a ternary search tree and keeps an open-addressing hash index over the same keys,
 * so whole-key lookups never walk the tree. Insert adds a new node to the index only: the slot
 * owns it as pending, and Unlinked counts it. CompleteTree hangs every pending node into the tree,
 * which is why Delete and the ordered walks (ListWithPrefix, SetSubwordCase, DumpValues) call it
 * first. The index holds raw pointers to tree nodes, so Delete rebuilds the index from the tree
 * after it unhooks a node.
 */
#include "TernaryTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "Utilities.h"

namespace {

using TNode = TTernaryTree::TNode;

// The byte of `key` at `index`, 0 past its end: the terminal node's Split.
unsigned char ByteAt(std::string_view key, std::size_t index) {
    // The 0 past the end makes a walk look for a terminal node, so a key's terminal node sits
    // after its last byte.
    return index < key.size() ? static_cast<unsigned char>(key[index]) : 0;
}

// Visits every terminal node below `node` in key order with the key built so
// far. Recursion depth is bounded by the key length times the branching.
void VisitInOrder(TNode* node, std::string& key,
                  const std::function<void(TNode&, const std::string&)>& visit) {
    if (!node) return;
    // Lo holds smaller bytes at this position and goes first. Hi goes last, so a key's terminal
    // node is visited before the longer keys that continue at its Hi.
    VisitInOrder(node->Lo.get(), key, visit);
    if (node->Split == 0) {
        visit(*node, key);
    } else {
        // The byte stays appended only while Eq is walked, so `key` is back to its old value
        // before Hi is visited.
        key.push_back(static_cast<char>(node->Split));
        VisitInOrder(node->Eq.get(), key, visit);
        key.pop_back();
    }
    VisitInOrder(node->Hi.get(), key, visit);
}

}  // namespace

std::unique_ptr<TNode>& TTernaryTree::TerminalPlace(std::unique_ptr<TNode>& root,
                                                    std::string_view key) {
    std::unique_ptr<TNode>* link = &root;
    for (std::size_t index = 0;;) {
        const unsigned char byte = ByteAt(key, index);
        if (!*link) {
            // At the key's end an empty link is left empty for the caller to fill. Example: "ab"
            // in an empty tree creates nodes 'a' and 'b' along Eq and returns b's empty Eq.
            if (byte == 0) return *link;
            *link = std::make_unique<TNode>();
            (*link)->Split = byte;
        }
        TNode& node = **link;
        if (byte < node.Split) {
            link = &node.Lo;
        } else if (byte > node.Split) {
            link = &node.Hi;
        } else if (byte == 0) {
            return *link;
        } else {
            link = &node.Eq;
            ++index;
        }
    }
}

void TTernaryTree::CompleteTree() const {
    // Unlinked counts pending nodes; 0 means the tree already holds every key.
    if (!Unlinked) return;
    // Moving a node out of its slot gives ownership to the tree. The slot's raw Node pointer still
    // points at the same node.
    for (TSlot& slot : Index)
        if (slot.Unlinked) TerminalPlace(Root, slot.Key) = std::move(slot.Unlinked);
    Unlinked = 0;
}

TNode& TTernaryTree::Insert(std::string_view key) {
    // An existing key returns its node with its value unchanged; a new key gets an empty value.
    if (TNode* node = Search(key)) return *node;
    auto node = std::make_unique<TNode>();
    TNode& stored = *node;
    // Until CompleteTree links it, the index owns the node, and only Search, which reads the index
    // alone, can find it.
    AddToIndex(std::string(key), &stored, std::move(node));
    ++Unlinked;
    return stored;
}

// Walks without creating nodes; at an equal nonzero byte it continues at Eq with the next byte.
std::unique_ptr<TNode>* TTernaryTree::TerminalLink(std::string_view key) {
    std::unique_ptr<TNode>* link = &Root;
    std::size_t index = 0;
    while (*link) {
        TNode& node = **link;
        const unsigned char byte = ByteAt(key, index);
        if (byte < node.Split) {
            link = &node.Lo;
        } else if (byte > node.Split) {
            link = &node.Hi;
        } else if (byte == 0) {
            return link;
        } else {
            link = &node.Eq;
            ++index;
        }
    }
    // A link that ran out means the key is not in the tree.
    return nullptr;
}

TNode* TTernaryTree::Search(std::string_view key) const {
    // An empty index has no mask to probe with. Otherwise the probe stops at the key's slot or at
    // an empty slot, whose Node is null.
    return Index.empty() ? nullptr : Index[SlotAt(key)].Node;
}

void TTernaryTree::Delete(std::string_view key) {
    // Pending keys must be in the tree first, because TerminalLink walks only the tree and
    // RebuildIndex refills the index from the tree alone.
    CompleteTree();
    std::unique_ptr<TNode>* link = TerminalLink(key);
    // A missing key changes nothing. Otherwise Hi is moved out before the link is overwritten,
    // because overwriting frees the terminal node that owns it.
    if (!link) return;
    // The longer keys sharing the prefix take the terminal node's place.
    std::unique_ptr<TNode> longer = std::move((*link)->Hi);
    *link = std::move(longer);
    // The index held a pointer to the freed node. Example: deleting "ab" from {"ab", "abc"} puts
    // the 'c' subtree where the terminal node of "ab" was, and the rebuilt index holds only "abc".
    RebuildIndex();
}

void TTernaryTree::Clear() {
    // Pending nodes owned by slots go with the index. Used returns to 0, so the next insert
    // allocates the first index size again.
    Index.clear();
    Root.reset();
    Unlinked = 0;
    Used = 0;
}

void TTernaryTree::ListWithPrefix(std::string_view prefix, std::vector<std::string>& list) const {
    CompleteTree();
    TNode* node = Root.get();
    // An empty prefix skips the loop and lists nothing.
    for (std::size_t index = 0; node && index < prefix.size();) {
        const unsigned char byte = ByteAt(prefix, index);
        if (byte < node->Split) {
            node = node->Lo.get();
        } else if (byte > node->Split) {
            node = node->Hi.get();
        } else if (++index < prefix.size()) {
            node = node->Eq.get();
        } else {
            std::string key(prefix);
            // The walk starts from the prefix, but the visitor collects only values.
            VisitInOrder(node->Eq.get(), key, [&list](TNode& found, const std::string&) {
                list.push_back(found.Value);
            });
            return;
        }
    }
}

void TTernaryTree::SetSubwordCase(std::string_view word) {
    CompleteTree();
    // Keys are searched in lower case. Example: the word "Count" turns the value "getcount" of the
    // key "getcount" into "getCount".
    const std::string lower = LowerCase(word);
    std::string key;
    VisitInOrder(Root.get(), key, [&](TNode& node, const std::string& fullKey) {
        // Only the first place in each key is changed, and only when the value reaches past it.
        const std::size_t at = fullKey.find(lower);
        if (at != std::string::npos && at + word.size() <= node.Value.size())
            node.Value.replace(at, word.size(), word);
    });
}

void TTernaryTree::DumpValues(std::vector<std::string>& list) const {
    CompleteTree();
    std::string key;
    VisitInOrder(Root.get(), key,
                 [&list](TNode& node, const std::string&) { list.push_back(node.Value); });
}

std::size_t TTernaryTree::HashOf(std::string_view key) {
    // Eight bytes at a time: identifiers are short, so a byte-wise hash
    // would cost more than the probe it leads to.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // The length seeds the hash, so "a" and "a" followed by a zero byte still hash apart although
    // their zero-padded last chunks are equal.
    std::uint64_t hash = key.size() * kMultiplier;
    while (!key.empty()) {
        std::uint64_t chunk = 0;
        const std::size_t length = std::min<std::size_t>(key.size(), sizeof chunk);
        // A short last chunk is filled with zeros.
        std::memcpy(&chunk, key.data(), length);
        key.remove_prefix(length);
        hash = (hash ^ chunk) * kMultiplier;
        // Folding the high bits down makes the low bits, the ones SlotAt keeps, depend on the
        // whole product.
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

std::size_t TTernaryTree::SlotAt(std::string_view key) const {
    // Sizes are 1024 and its doublings, always powers of two, so the mask keeps the hash's low
    // bits. Index must not be empty.
    const std::size_t mask = Index.size() - 1;
    for (std::size_t at = HashOf(key) & mask;; at = (at + 1) & mask) {
        const TSlot& slot = Index[at];
        // Linear probing. AddToIndex keeps at most half the slots used, so an empty slot always
        // ends the loop.
        if (!slot.Node || slot.Key == key) return at;
    }
}

void TTernaryTree::AddToIndex(std::string key, TNode* node, std::unique_ptr<TNode> unlinked) {
    constexpr std::size_t kFirstSize = 1024;
    // The index grows before it would pass half full. Example: 1024 slots with 512 used gives 2 ×
    // 513 = 1026 > 1024, so the index becomes 2048 slots; an empty index gets 1024.
    if (2 * (Used + 1) > Index.size()) {
        std::vector<TSlot> old(std::max(kFirstSize, 2 * Index.size()));
        old.swap(Index);
        Used = 0;
        // Re-adding moves each key, node pointer and pending owner. It cannot grow again, because
        // Used restarts at 0 in twice the room.
        for (TSlot& slot : old)
            if (slot.Node) AddToIndex(std::move(slot.Key), slot.Node, std::move(slot.Unlinked));
    }
    // Callers add only absent keys, so SlotAt returns an empty slot here.
    TSlot& slot = Index[SlotAt(key)];
    slot.Key = std::move(key);
    slot.Node = node;
    slot.Unlinked = std::move(unlinked);
    ++Used;
}

void TTernaryTree::RebuildIndex() {
    Index.clear();
    Used = 0;
    std::string key;
    // Delete calls this after CompleteTree, so every node is in the tree and no slot gets an
    // owner.
    VisitInOrder(Root.get(), key,
                 [this](TNode& node, const std::string& fullKey) { AddToIndex(fullKey, &node); });
}

const std::string* TTernaryTree::find(const std::string& lowerCase) const {
    // Answered from the index alone, without CompleteTree.
    const TNode* node = Search(lowerCase);
    return node ? &node->Value : nullptr;
}

void TTernaryTree::insert(const std::string& lowerCase, const std::string& spelling) {
    // A key already present has its spelling overwritten.
    Insert(lowerCase).Value = spelling;
}
