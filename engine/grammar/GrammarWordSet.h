#pragma once
// A fixed " word word " list of the grammar, held for lookup in constant
// time: the lists are asked about nearly every token, and scanning their text
// each time was a large share of a parse. The set keeps views into the list,
// so the list must outlive it (the lists are string literals).
//
// An open table a few times larger than the list, placed by a hash of the
// word's length and first and last characters: those tell the grammar's words
// apart, and computing it costs less than a general string hash. A word that
// is not in the list mostly lands on an empty slot at once.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

class TGrammarWordSet {
  public:
    explicit TGrammarWordSet(std::string_view list) {
        std::vector<std::string_view> words;
        std::size_t start = 0;
        while (start < list.size()) {
            const std::size_t end = std::min(list.find(' ', start), list.size());
            if (end > start) words.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        std::size_t size = 16;
        while (size < words.size() * 4)
            size *= 2;
        Slots.resize(size);
        Mask = size - 1;
        for (const std::string_view word : words)
            Slots[SlotOf(word)] = word;
    }

    // `word` (lower case) is one of the list.
    bool Contains(std::string_view word) const {
        return !word.empty() && Slots[SlotOf(word)] == word;
    }

  private:
    // The slot that holds `word`, else the empty slot where it would go.
    std::size_t SlotOf(std::string_view word) const {
        std::size_t at = Hash(word) & Mask;
        while (!Slots[at].empty() && Slots[at] != word)
            at = (at + 1) & Mask;
        return at;
    }
    static std::size_t Hash(std::string_view word) {
        if (word.empty()) return 0;
        const auto first = static_cast<unsigned char>(word.front());
        const auto last = static_cast<unsigned char>(word.back());
        return word.size() * 7 + first * 3 + last * 5;
    }

    std::vector<std::string_view> Slots;  // empty where no word is
    std::size_t Mask = 0;
};
