/*
 * Maps lower-case identifiers to their spelling through two indexes over the same entries. The
 * entries are packed into 64 KiB slabs and named by 1-based ids, with 0 meaning none. insert only
 * appends entries and links them into power-of-two hash chains, which find searches. A ternary
 * search tree over the keys is built lazily: CompleteTree links each entry appended since its last
 * run, and prefix listing, case setting, dumping and Delete all call it first. Tree nodes live in
 * their own slabs and are reused through a free list.
 */
#include "engine/analyses/TernaryTree.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/Utilities.h"

namespace {

// The byte of `key` at `index`, 0 past its end: the terminal node's Split.
unsigned char ByteAt(std::string_view key, std::size_t index) {
    // Returning 0 past the end gives each key a terminal node with Split 0. Since no byte is below
    // 0, that node's Lo is free to hold the entry's id.
    return index < key.size() ? static_cast<unsigned char>(key[index]) : 0;
}

constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

// XORs in the chunk, multiplies, then folds the high bits down so that they reach the chain mask.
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

// An entry's number holds its slab and its offset there in 4-byte steps; an
// entry larger than a slab gets a slab of its own, at offset 0.
constexpr std::uint32_t kSlabBytes = 64 * 1024;
constexpr unsigned kOffsetBits = 14;
static_assert(kSlabBytes >> 2 == 1u << kOffsetBits);
// Capping the slab count at 2^18 - 1 keeps the largest index plus 1 from wrapping round to id 0.
constexpr std::size_t kMostSlabs = (std::size_t{1} << (32 - kOffsetBits)) - 1;

constexpr std::uint32_t kNodeSlabBits = 12;
constexpr std::uint32_t kNodesPerSlab = 1u << kNodeSlabBits;

constexpr std::size_t kFirstChains = 1024;

// Rounds up to a multiple of 4 (13 becomes 16), so every entry starts 4-byte aligned and its
// offset fits in 4-byte steps.
std::uint32_t Aligned(std::uint32_t bytes) {
    return (bytes + 3) & ~std::uint32_t{3};
}

}  // namespace

TTernaryTree::TTernaryTree(TTernaryTree&& other) noexcept {
    *this = std::move(other);
}

// Clearing first means the swaps hand other empty storage, which leaves it cleared.
TTernaryTree& TTernaryTree::operator=(TTernaryTree&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    Slabs.swap(other.Slabs);
    Chains.swap(other.Chains);
    NodeSlabs.swap(other.NodeSlabs);
    std::swap(Entries, other.Entries);
    std::swap(Root, other.Root);
    std::swap(NodesMade, other.NodesMade);
    std::swap(FreeNodes, other.FreeNodes);
    std::swap(UnlinkedSlab, other.UnlinkedSlab);
    std::swap(UnlinkedOffset, other.UnlinkedOffset);
    return *this;
}

// An entry is its header, followed directly by the key bytes and then the value bytes.
std::string_view TTernaryTree::KeyOf(const TEntry& entry) {
    return {reinterpret_cast<const char*>(&entry + 1), entry.KeySize};
}

char* TTernaryTree::ValueBytes(TEntry& entry) {
    return reinterpret_cast<char*>(&entry + 1) + entry.KeySize;
}

std::string_view TTernaryTree::ValueOf(const TEntry& entry) {
    return {reinterpret_cast<const char*>(&entry + 1) + entry.KeySize, entry.ValueSize};
}

// Id 1 is slab 0 at offset 0. Id 16386 has index 16385, which is slab 1 at offset 1 × 4 = 4 bytes.
// launder is used because the entry was built by placement new in a char buffer.
TTernaryTree::TEntry& TTernaryTree::EntryAt(TId id) const {
    const TId index = id - 1;
    char* const slab = Slabs[index >> kOffsetBits].Bytes.get();
    return *std::launder(
        reinterpret_cast<TEntry*>(slab + (std::size_t{index & ((1u << kOffsetBits) - 1)} << 2)));
}

TTernaryTree::TId TTernaryTree::NewEntry(std::string_view key, std::string_view value,
                                         std::uint32_t hash) {
    // Limits the sizes so that header, key, value and up to 3 bytes of rounding fit in 32 bits.
    constexpr std::size_t kLargest = std::uint32_t(-1) - sizeof(TEntry) - 3;
    if (key.size() > kLargest || value.size() > kLargest - key.size())
        throw std::length_error("an identifier too long for the dictionary");
    const std::uint32_t bytes =
        Aligned(static_cast<std::uint32_t>(sizeof(TEntry) + key.size() + value.size()));
    // A new slab is started when the last one lacks room, and the old slab's tail stays unused. An
    // entry over 64 KiB gets a slab of exactly its own size.
    if (Slabs.empty() || Slabs.back().Size - Slabs.back().Used < bytes) {
        if (Slabs.size() == kMostSlabs) throw std::length_error("the dictionary is full");
        const std::uint32_t size = std::max(kSlabBytes, bytes);
        Slabs.push_back({std::unique_ptr<char[]>(new char[size]), size, 0});
    }
    TSlab& slab = Slabs.back();
    auto* entry = new (slab.Bytes.get() + slab.Used) TEntry{
        0, hash, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(value.size())};
    std::memcpy(entry + 1, key.data(), key.size());
    std::memcpy(ValueBytes(*entry), value.data(), value.size());
    // The id is taken before Used advances. An entry at offset 40 of slab 1 gets (1 << 14 | 10) +
    // 1 = 16395.
    const auto id = static_cast<TId>(((Slabs.size() - 1) << kOffsetBits | slab.Used >> 2) + 1);
    slab.Used += bytes;
    return id;
}

std::uint32_t TTernaryTree::HashOf(std::string_view key) {
    // Identifiers are short, so the bytes are read in as few loads as
    // possible: a key of 4 to 8 bytes as two 4-byte words that may overlap,
    // a longer one 8 bytes at a time with its last 8 bytes read whole
    // (overlapping the chunk before), a shorter one by its first, middle and
    // last byte, which are all of them.
    const std::size_t size = key.size();
    const char* const data = key.data();
    std::uint64_t hash = size * kHashMultiplier;
    if (size > 8) {
        // A 12-byte key loads bytes 0–7 here and then bytes 4–11 below. A 16-byte key loads bytes
        // 0–7 here and bytes 8–15 below.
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
        // A 3-byte key uses bytes 0, 1 and 2, and a 1-byte key uses byte 0 three times.
        hash = MixedHash(hash, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

TTernaryTree::TId TTernaryTree::FindEntry(std::string_view key, std::uint32_t hash) const {
    if (Chains.empty()) return 0;
    // The stored hash is compared before the key bytes, so most mismatches cost no string
    // comparison.
    for (TId id = Chains[hash & (Chains.size() - 1)]; id;) {
        const TEntry& entry = EntryAt(id);
        if (entry.Hash == hash && KeyOf(entry) == key) return id;
        id = entry.Next;
    }
    return 0;
}

// Returns the slot holding the match's id, either the chain head or the previous entry's Next, so
// callers can splice the chain.
TTernaryTree::TId* TTernaryTree::ChainLink(std::string_view key, std::uint32_t hash) {
    if (Chains.empty()) return nullptr;
    for (TId* link = &Chains[hash & (Chains.size() - 1)]; *link;) {
        TEntry& entry = EntryAt(*link);
        if (entry.Hash == hash && KeyOf(entry) == key) return link;
        link = &entry.Next;
    }
    return nullptr;
}

void TTernaryTree::GrowChains() {
    // Relinking uses each entry's stored Hash, so no key is hashed again. The first call creates
    // 1024 chains.
    std::vector<TId> old(std::max(kFirstChains, 2 * Chains.size()));
    old.swap(Chains);
    const std::size_t mask = Chains.size() - 1;
    for (TId head : old)
        while (head) {
            TEntry& entry = EntryAt(head);
            const TId next = entry.Next;
            entry.Next = Chains[entry.Hash & mask];
            Chains[entry.Hash & mask] = head;
            head = next;
        }
}

std::optional<std::string_view> TTernaryTree::find(std::string_view lowerCase) const {
    const TId id = FindEntry(lowerCase, HashOf(lowerCase));
    if (!id) return std::nullopt;
    return ValueOf(EntryAt(id));
}

void TTernaryTree::insert(std::string_view lowerCase, std::string_view spelling) {
    const std::uint32_t hash = HashOf(lowerCase);
    if (TId* link = ChainLink(lowerCase, hash)) {
        TEntry& stored = EntryAt(*link);
        // A value of the same length is overwritten in place, so the entry's id and any tree link
        // to it stay valid; "Foo" becoming "FOO" is such a case.
        if (stored.ValueSize == spelling.size()) {
            std::memcpy(ValueBytes(stored), spelling.data(), spelling.size());
            return;
        }
        // A value of another length takes a new entry in the old one's place
        // in its chain; the tree takes it when it is next completed.
        const TId next = stored.Next;
        // The old entry stays in its slab, off the chains, and Entries does not change.
        const TId replaced = NewEntry(lowerCase, spelling, hash);
        EntryAt(replaced).Next = next;
        *link = replaced;
        return;
    }
    // Growing before the count passes the chain count keeps the chains at most one entry long on
    // average.
    if (Entries + 1 > Chains.size()) GrowChains();
    const TId added = NewEntry(lowerCase, spelling, hash);
    TId& head = Chains[hash & (Chains.size() - 1)];
    EntryAt(added).Next = head;
    head = added;
    ++Entries;
}

TTernaryTree::TNode& TTernaryTree::NodeAt(TId id) const {
    const TId index = id - 1;
    return NodeSlabs[index >> kNodeSlabBits][index & (kNodesPerSlab - 1)];
}

// Freed nodes are reused first; the free list runs through their Eq fields.
TTernaryTree::TId TTernaryTree::NewNode(unsigned char split) const {
    TId id = FreeNodes;
    if (id) {
        FreeNodes = NodeAt(id).Eq;
    } else {
        if (NodesMade == std::uint32_t(-1)) throw std::length_error("the dictionary is full");
        // A node slab of 4096 nodes is added whenever the made count reaches a multiple of 4096.
        // Its nodes start uninitialised and each is written whole just below before use.
        if (NodesMade % kNodesPerSlab == 0)
            NodeSlabs.push_back(std::make_unique_for_overwrite<TNode[]>(kNodesPerSlab));
        id = ++NodesMade;
    }
    NodeAt(id) = TNode{0, 0, 0, split};
    return id;
}

void TTernaryTree::FreeNode(TId id) {
    NodeAt(id).Eq = FreeNodes;
    FreeNodes = id;
}

// Walks the key's bytes, creating any missing node, and returns the terminal node. A longer key
// that shares this key as a prefix passes the terminal through its Hi link.
TTernaryTree::TNode& TTernaryTree::TerminalPlace(std::string_view key) const {
    TId* link = &Root;
    for (std::size_t index = 0;;) {
        const unsigned char byte = ByteAt(key, index);
        if (!*link) *link = NewNode(byte);
        TNode& node = NodeAt(*link);
        if (byte < node.Split) {
            link = &node.Lo;
        } else if (byte > node.Split) {
            link = &node.Hi;
        } else if (byte == 0) {
            return node;
        } else {
            link = &node.Eq;
            ++index;
        }
    }
}

// Works like TerminalPlace but creates nothing, and returns null when the key has no terminal
// node.
TTernaryTree::TId* TTernaryTree::TerminalLink(std::string_view key) {
    TId* link = &Root;
    std::size_t index = 0;
    while (*link) {
        TNode& node = NodeAt(*link);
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

void TTernaryTree::CompleteTree() const {
    // Resumes at UnlinkedSlab and UnlinkedOffset, so each entry is linked once, in the order it
    // was appended.
    for (; UnlinkedSlab < Slabs.size(); ++UnlinkedSlab, UnlinkedOffset = 0) {
        const TSlab& slab = Slabs[UnlinkedSlab];
        while (UnlinkedOffset < slab.Used) {
            const auto id =
                static_cast<TId>((UnlinkedSlab << kOffsetBits | UnlinkedOffset >> 2) + 1);
            const TEntry& entry = EntryAt(id);
            UnlinkedOffset += Aligned(static_cast<std::uint32_t>(sizeof(TEntry)) + entry.KeySize +
                                      entry.ValueSize);
            // An entry whose value was replaced by one of another length
            // comes before its replacement, which then takes its node. (A
            // deleted entry has joined the tree before: Delete completes it.)
            TerminalPlace(KeyOf(entry)).Lo = id;
        }
        // The last slab is being filled: later entries continue at its end.
        if (UnlinkedSlab + 1 == Slabs.size()) break;
    }
}

// Visits entries in key byte order using an explicit stack. Hi is pushed before the node's middle
// and Lo after it, so Lo pops first. A terminal node's Lo is an entry, so it is visited as the
// middle and never walked as a subtree; this puts a key before the longer keys it prefixes.
template <class Visit>
void TTernaryTree::VisitInOrder(TId node, Visit&& visit) const {
    // What is left to do, the next step last: a subtree, or the middle of a
    // node (its entry, or its Eq subtree), marked by a set Middle.
    struct TStep {
        TId Node;
        bool Middle;
    };
    std::vector<TStep> steps;
    if (node) steps.push_back({node, false});
    while (!steps.empty()) {
        const TStep step = steps.back();
        steps.pop_back();
        const TNode& at = NodeAt(step.Node);
        if (step.Middle) {
            if (at.Split == 0)
                visit(EntryAt(at.Lo));
            else if (at.Eq)
                steps.push_back({at.Eq, false});
            continue;
        }
        if (at.Hi) steps.push_back({at.Hi, false});
        steps.push_back({step.Node, true});
        if (at.Lo && at.Split != 0) steps.push_back({at.Lo, false});
    }
}

void TTernaryTree::Delete(std::string_view key) {
    // Completing first gives every chained key a terminal node, so the link found below is not
    // null.
    CompleteTree();
    TId* const chainLink = ChainLink(key, HashOf(key));
    if (!chainLink) return;
    *chainLink = EntryAt(*chainLink).Next;
    // The unlinked entry's bytes stay in their slab. The CompleteTree cursor is already past them,
    // so they are never linked again.
    --Entries;
    // The longer keys sharing the prefix take the terminal node's place.
    TId* const link = TerminalLink(key);
    // Nothing is reached through a terminal's Eq, and its Lo is only the entry id, so its Hi
    // subtree is all that must be kept.
    const TId terminal = *link;
    *link = NodeAt(terminal).Hi;
    FreeNode(terminal);
}

// shrink_to_fit and the swap with an empty vector release the memory, not just the contents.
void TTernaryTree::Clear() noexcept {
    Slabs.clear();
    Slabs.shrink_to_fit();
    std::vector<TId>().swap(Chains);
    Entries = 0;
    Root = 0;
    NodeSlabs.clear();
    NodeSlabs.shrink_to_fit();
    NodesMade = 0;
    FreeNodes = 0;
    UnlinkedSlab = 0;
    UnlinkedOffset = 0;
}

void TTernaryTree::ListWithPrefix(std::string_view prefix, std::vector<std::string>& list) const {
    CompleteTree();
    TId node = Root;
    // Follows the prefix byte by byte. Once its last byte matches, the node's Eq subtree holds
    // every key that extends the prefix, the prefix itself included. An empty prefix lists
    // nothing.
    for (std::size_t index = 0; node && index < prefix.size();) {
        const TNode& at = NodeAt(node);
        const unsigned char byte = ByteAt(prefix, index);
        if (byte < at.Split) {
            node = at.Lo;
        } else if (byte > at.Split) {
            node = at.Hi;
        } else if (++index < prefix.size()) {
            node = at.Eq;
        } else {
            VisitInOrder(at.Eq,
                         [&list](const TEntry& entry) { list.emplace_back(ValueOf(entry)); });
            return;
        }
    }
}

// For each entry whose key contains the lower-cased word, the word's own spelling is copied over
// the value at the first match, so "ID" turns "userid" into "userID". A value too short to hold
// the word at that place is left alone.
void TTernaryTree::SetSubwordCase(std::string_view word) {
    CompleteTree();
    const std::string lower = LowerCase(word);
    VisitInOrder(Root, [&](TEntry& entry) {
        const std::size_t at = KeyOf(entry).find(lower);
        if (at != std::string_view::npos && at + word.size() <= entry.ValueSize)
            std::memcpy(ValueBytes(entry) + at, word.data(), word.size());
    });
}

void TTernaryTree::DumpValues(std::vector<std::string>& list) const {
    CompleteTree();
    VisitInOrder(Root, [&list](const TEntry& entry) { list.emplace_back(ValueOf(entry)); });
}
