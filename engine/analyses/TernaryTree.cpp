#include "engine/analyses/TernaryTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

#include "engine/Utilities.h"

namespace {

using TNode = TTernaryTree::TNode;

// The byte of `key` at `index`, 0 past its end: the terminal node's Split.
unsigned char ByteAt(std::string_view key, std::size_t index) {
    return index < key.size() ? static_cast<unsigned char>(key[index]) : 0;
}

// Visits every terminal node below `node` in key order with the key built so
// far. Recursion depth is bounded by the key length times the branching.
void VisitInOrder(TNode* node, std::string& key,
                  const std::function<void(TNode&, const std::string&)>& visit) {
    if (!node) return;
    VisitInOrder(node->Lo.get(), key, visit);
    if (node->Split == 0) {
        visit(*node, key);
    } else {
        key.push_back(static_cast<char>(node->Split));
        VisitInOrder(node->Eq.get(), key, visit);
        key.pop_back();
    }
    VisitInOrder(node->Hi.get(), key, visit);
}

constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t MixedHash(std::uint64_t hash, std::uint64_t chunk) {
    hash = (hash ^ chunk) * kHashMultiplier;
    return hash ^ (hash >> 29);
}

// The bytes at `from` as one unsigned word in the machine's byte order.
template <class Word>
Word Load(const char* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

// The slabs that hold the nodes of every tree, and the nodes given back.
// Trees live in more than one thread (tests, benchmarks, trial parses), so
// taking and giving back is guarded.
class TNodeSlabs {
  public:
    void* Take() {
        const std::lock_guard lock(Guard);
        if (Returned) {
            void* node = Returned;
            Returned = *static_cast<void**>(Returned);
            return node;
        }
        if (Next == SlabEnd) {
            // Slabs are never given back, so none is recorded.
            auto* slab = static_cast<unsigned char*>(::operator new(kSlabNodes * sizeof(TNode)));
            Next = slab;
            SlabEnd = slab + kSlabNodes * sizeof(TNode);
        }
        void* node = Next;
        Next += sizeof(TNode);
        return node;
    }

    void Give(void* node) noexcept {
        const std::lock_guard lock(Guard);
        *static_cast<void**>(node) = Returned;
        Returned = node;
    }

  private:
    static constexpr std::size_t kSlabNodes = 64 * 1024 / sizeof(TNode);
    static_assert(sizeof(TNode) >= sizeof(void*));

    std::mutex Guard;
    unsigned char* Next = nullptr;
    unsigned char* SlabEnd = nullptr;
    void* Returned = nullptr;  // a chain through the first bytes of each node
};

// Made once and never destroyed: a tree that lives as long as the program
// (the identifier dictionary) gives its nodes back after every other static
// object has gone.
TNodeSlabs& NodeSlabs() {
    static TNodeSlabs* const slabs = new TNodeSlabs;
    return *slabs;
}

}  // namespace

void* TNode::operator new(std::size_t bytes) {
    return bytes == sizeof(TNode) ? NodeSlabs().Take() : ::operator new(bytes);
}

void TNode::operator delete(void* node, std::size_t bytes) noexcept {
    if (bytes == sizeof(TNode))
        NodeSlabs().Give(node);
    else
        ::operator delete(node);
}

std::unique_ptr<TNode>& TTernaryTree::TerminalPlace(std::unique_ptr<TNode>& root,
                                                    std::string_view key) {
    std::unique_ptr<TNode>* link = &root;
    for (std::size_t index = 0;;) {
        const unsigned char byte = ByteAt(key, index);
        if (!*link) {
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
    for (std::unique_ptr<TNode>& node : Unlinked) {
        const std::string& key = node->Key;
        TerminalPlace(Root, key) = std::move(node);
    }
    Unlinked.clear();
}

TNode& TTernaryTree::Insert(std::string_view key) {
    const std::size_t hash = HashOf(key);
    if (!Index.empty())
        if (TNode* node = Index[SlotAt(key, hash)].Node) return *node;
    TNode& stored = *Unlinked.emplace_back(std::make_unique<TNode>());
    stored.Key = key;
    AddToIndex(stored, hash);
    return stored;
}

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
    return nullptr;
}

TNode* TTernaryTree::Search(std::string_view key) const {
    return Index.empty() ? nullptr : Index[SlotAt(key, HashOf(key))].Node;
}

void TTernaryTree::Delete(std::string_view key) {
    CompleteTree();
    std::unique_ptr<TNode>* link = TerminalLink(key);
    if (!link) return;
    // The longer keys sharing the prefix take the terminal node's place.
    std::unique_ptr<TNode> longer = std::move((*link)->Hi);
    *link = std::move(longer);
    RebuildIndex();
}

void TTernaryTree::Clear() {
    Index.clear();
    Root.reset();
    Unlinked.clear();
    Used = 0;
}

void TTernaryTree::ListWithPrefix(std::string_view prefix, std::vector<std::string>& list) const {
    CompleteTree();
    TNode* node = Root.get();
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
            VisitInOrder(node->Eq.get(), key, [&list](TNode& found, const std::string&) {
                list.push_back(found.Value);
            });
            return;
        }
    }
}

void TTernaryTree::SetSubwordCase(std::string_view word) {
    CompleteTree();
    const std::string lower = LowerCase(word);
    std::string key;
    VisitInOrder(Root.get(), key, [&](TNode& node, const std::string& fullKey) {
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
    // Identifiers are short, so the bytes are read in as few loads as
    // possible: a key of 4 to 8 bytes as two 4-byte words that may overlap,
    // a longer one 8 bytes at a time with its last 8 bytes read whole
    // (overlapping the chunk before), a shorter one by its first, middle and
    // last byte, which are all of them.
    const std::size_t size = key.size();
    const char* const data = key.data();
    std::uint64_t hash = size * kHashMultiplier;
    if (size > 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            hash = MixedHash(hash, Load<std::uint64_t>(data + at));
        hash = MixedHash(hash, Load<std::uint64_t>(data + size - 8));
    } else if (size >= 4) {
        hash = MixedHash(hash, Load<std::uint32_t>(data) |
                                   std::uint64_t{Load<std::uint32_t>(data + size - 4)} << 32);
    } else if (size > 0) {
        const auto byte = [data](std::size_t at) {
            return std::uint64_t{static_cast<unsigned char>(data[at])};
        };
        hash = MixedHash(hash, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

std::size_t TTernaryTree::SlotAt(std::string_view key, std::size_t hash) const {
    const std::size_t mask = Index.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = Index[at];
        if (!slot.Node || (slot.Hash == hash && slot.Node->Key == key)) return at;
    }
}

void TTernaryTree::AddToIndex(TNode& node, std::size_t hash) {
    if (2 * (Used + 1) > Index.size()) GrowIndex();
    Index[SlotAt(node.Key, hash)] = {hash, &node};
    ++Used;
}

void TTernaryTree::GrowIndex() {
    constexpr std::size_t kFirstSize = 1024;
    std::vector<TSlot> old(std::max(kFirstSize, 2 * Index.size()));
    old.swap(Index);
    // The keys are distinct, so each goes to the first free slot of its probe.
    const std::size_t mask = Index.size() - 1;
    for (const TSlot& slot : old) {
        if (!slot.Node) continue;
        std::size_t at = slot.Hash & mask;
        while (Index[at].Node)
            at = (at + 1) & mask;
        Index[at] = slot;
    }
}

void TTernaryTree::RebuildIndex() {
    Index.clear();
    Used = 0;
    std::string key;
    VisitInOrder(Root.get(), key,
                 [this](TNode& node, const std::string&) { AddToIndex(node, HashOf(node.Key)); });
}

const std::string* TTernaryTree::find(const std::string& lowerCase) const {
    const TNode* node = Search(lowerCase);
    return node ? &node->Value : nullptr;
}

void TTernaryTree::insert(const std::string& lowerCase, const std::string& spelling) {
    Insert(lowerCase).Value = spelling;
}
