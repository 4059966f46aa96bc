#pragma once
// A fixed " word word " list of the grammar, held for lookup in constant
// time: the long lists are asked about nearly every token, and scanning their
// text each time was a large share of a parse. The set keeps views into the
// list, so the list must outlive it (the lists are string literals).

#include <algorithm>
#include <string_view>
#include <unordered_set>

class TGrammarWordSet {
  public:
    explicit TGrammarWordSet(std::string_view list) {
        std::size_t start = 0;
        while (start < list.size()) {
            const std::size_t end = std::min(list.find(' ', start), list.size());
            if (end > start) Words.insert(list.substr(start, end - start));
            start = end + 1;
        }
    }

    // `word` (lower case) is one of the list.
    bool Contains(std::string_view word) const { return Words.contains(word); }

  private:
    std::unordered_set<std::string_view> Words;
};
