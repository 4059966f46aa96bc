#include "TernaryTree.h"

#include <functional>

#include "Utilities.h"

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

}  // namespace

TNode& TTernaryTree::Insert(std::string_view key) {
    std::unique_ptr<TNode>* link = &Root;
    for (std::size_t index = 0;;) {
        const unsigned char byte = ByteAt(key, index);
        if (!*link) {
            *link = std::make_unique<TNode>();
            (*link)->Split = byte;
        }
        TNode& node = **link;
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
    std::unique_ptr<TNode>* link = const_cast<TTernaryTree*>(this)->TerminalLink(key);
    return link ? link->get() : nullptr;
}

void TTernaryTree::Delete(std::string_view key) {
    std::unique_ptr<TNode>* link = TerminalLink(key);
    if (!link) return;
    Recent.clear();
    // The longer keys sharing the prefix take the terminal node's place.
    std::unique_ptr<TNode> longer = std::move((*link)->Hi);
    *link = std::move(longer);
}

void TTernaryTree::ListWithPrefix(std::string_view prefix, std::vector<std::string>& list) const {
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
    const std::string lower = LowerCase(word);
    std::string key;
    VisitInOrder(Root.get(), key, [&](TNode& node, const std::string& fullKey) {
        const std::size_t at = fullKey.find(lower);
        if (at != std::string::npos && at + word.size() <= node.Value.size())
            node.Value.replace(at, word.size(), word);
    });
}

void TTernaryTree::DumpValues(std::vector<std::string>& list) const {
    std::string key;
    VisitInOrder(Root.get(), key,
                 [&list](TNode& node, const std::string&) { list.push_back(node.Value); });
}

TTernaryTree::TRecent& TTernaryTree::RecentSlot(const std::string& key) const {
    if (Recent.empty()) Recent.resize(kRecentSlots);
    return Recent[std::hash<std::string>{}(key) & (kRecentSlots - 1)];
}

const std::string* TTernaryTree::find(const std::string& lowerCase) const {
    TRecent& slot = RecentSlot(lowerCase);
    if (slot.Node && slot.Key == lowerCase) return &slot.Node->Value;
    TNode* node = Search(lowerCase);
    if (!node) return nullptr;
    slot.Key = lowerCase;
    slot.Node = node;
    return &node->Value;
}

void TTernaryTree::insert(const std::string& lowerCase, const std::string& spelling) {
    TNode& node = Insert(lowerCase);
    node.Value = spelling;
    TRecent& slot = RecentSlot(lowerCase);
    slot.Key = lowerCase;
    slot.Node = &node;
}
