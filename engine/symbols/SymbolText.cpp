#include "engine/symbols/SymbolText.h"

#include <algorithm>
#include <ostream>

namespace {

// Texts are placed in chunks of this size; a longer text gets one of its own.
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kHeaderSize = 8;  // hash, size

}  // namespace

// Eight bytes at a time: setting bit 5 of every byte turns an upper-case
// letter into its lower case, so names that differ in letter case only hash
// alike (other bytes may meet by it too, which costs one comparison more).
std::uint32_t NameHash(std::string_view name) {
    constexpr std::uint64_t kLowerCaseBits = 0x2020202020202020ull;
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = name.size();
    for (std::size_t at = 0; at < name.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, name.data() + at, std::min<std::size_t>(8, name.size() - at));
        hash = (hash ^ (word | kLowerCaseBits)) * kMultiplier;
    }
    // The product's high bits depend on all of its input, its low bits do not.
    return static_cast<std::uint32_t>(hash >> 32);
}

std::ostream& operator<<(std::ostream& out, const TSymbolText& text) {
    return out << text.View();
}

char* TSymbolTextStore::Room(std::size_t bytes) {
    bytes = (bytes + 3) & ~std::size_t{3};
    if (bytes > kChunkSize / 4) {
        // Put in front of the current chunk, whose free room stays in use.
        Chunks.insert(Chunks.begin(), std::make_unique<char[]>(bytes));
        return Chunks.front().get();
    }
    if (bytes > Left) {
        Chunks.push_back(std::make_unique<char[]>(kChunkSize));
        Free = Chunks.back().get();
        Left = kChunkSize;
    }
    char* room = Free;
    Free += bytes;
    Left -= bytes;
    return room;
}

std::size_t TSymbolTextStore::SlotOf(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = Table.size() - 1;
    std::size_t at = hash & mask;
    while (Table[at].Text && !(Table[at].Hash() == hash && Table[at].View() == text))
        at = (at + 1) & mask;
    return at;
}

void TSymbolTextStore::Grow() {
    std::vector<TSymbolText> old(std::max<std::size_t>(64, Table.size() * 2));
    old.swap(Table);
    for (const TSymbolText& text : old)
        if (text.Text) Table[SlotOf(text.View(), text.Hash())] = text;
}

TSymbolText TSymbolTextStore::Keep(std::string_view text) {
    if (text.empty()) return {};
    // At most three quarters full: a probe then stays short.
    if ((Count + 1) * 4 > Table.size() * 3) Grow();
    const std::uint32_t hash = NameHash(text);
    TSymbolText& slot = Table[SlotOf(text, hash)];
    if (slot.Text) return slot;
    const auto size = static_cast<std::uint32_t>(text.size());
    char* room = Room(kHeaderSize + text.size());
    std::memcpy(room, &hash, sizeof hash);
    std::memcpy(room + 4, &size, sizeof size);
    std::memcpy(room + kHeaderSize, text.data(), text.size());
    slot = TSymbolText(room + kHeaderSize);
    ++Count;
    return slot;
}
