#pragma once
// The texts of a symbol tree (names, type texts, file names), each kept once
// per tree: a tree of thousands of scopes repeats the same few type names and
// parameter names over and over, and a text held in every identifier would
// cost more than the identifier itself.
//
// A TSymbolText is a pointer-sized handle into the store that kept it; it is
// valid while that store lives and never changes.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A hash of `name` that ignores letter case (ASCII): names that differ in
// letter case only hash alike.
std::uint32_t NameHash(std::string_view name);

class TSymbolText {
  public:
    TSymbolText() = default;

    std::string_view View() const { return Text ? std::string_view(Text, Header(1)) : ""; }
    operator std::string_view() const { return View(); }
    std::string String() const { return std::string(View()); }
    bool empty() const { return !Text || Header(1) == 0; }
    // NameHash of the text, worked out once when it was kept.
    std::uint32_t Hash() const { return Text ? Header(2) : 0; }

    friend bool operator==(const TSymbolText& text, std::string_view other) {
        return text.View() == other;
    }
    friend std::ostream& operator<<(std::ostream& out, const TSymbolText& text);

  private:
    friend class TSymbolTextStore;
    explicit TSymbolText(const char* text) : Text(text) {}
    // The store writes the text's size and then its hash in front of it.
    std::uint32_t Header(int back) const {
        std::uint32_t value;
        std::memcpy(&value, Text - 4 * back, sizeof value);
        return value;
    }

    const char* Text = nullptr;  // null: the empty text
};

class TSymbolTextStore {
  public:
    TSymbolTextStore() = default;
    TSymbolTextStore(const TSymbolTextStore&) = delete;
    TSymbolTextStore& operator=(const TSymbolTextStore&) = delete;

    // The kept copy of `text`: the same handle for the same bytes.
    TSymbolText Keep(std::string_view text);

  private:
    // Room for `bytes` bytes, aligned for the header's integers.
    char* Room(std::size_t bytes);
    // The slot of `text` in Table, else the empty slot where it would go.
    std::size_t SlotOf(std::string_view text, std::uint32_t hash) const;
    void Grow();

    std::vector<std::unique_ptr<char[]>> Chunks;
    char* Free = nullptr;
    std::size_t Left = 0;
    // An open table of the kept texts, placed by hash; a power of two in size.
    std::vector<TSymbolText> Table;
    std::size_t Count = 0;
};
