/*
 * Stores one routine's code-pattern tokens as a byte stream of varints in 64 KB chunks, plus a
 * table that gives each distinct lower-case text one number. Add() looks up or creates the text's
 * number through TextNumber(), then encodes it with the line step relative to the token before.
 * Read() decodes one token from a TPosition and returns the position after it, whose Previous
 * field lets Before() name the token just read. Clear() restarts numbering and stream per routine
 * but keeps chunks for reuse, while Release() frees everything.
 */
#include "engine/writer/PatternTokenList.h"

#include <algorithm>

#include "engine/Utilities.h"

namespace {

// Line steps held in the two low bits of each token's first varint.
constexpr std::uint64_t kSameLine = 0, kNextLine = 1, kLineDifference = 2;
// FNV-1a over the text in lower case.
std::size_t LowerHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : text)
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(ch))) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

// Above this many slots the table goes when a routine ends, so that the many
// small routines after a large one do not each wipe a large table.
constexpr std::size_t kKeptSlots = 4096;

}  // namespace

// Little-endian base-128: 300 is written as 0xAC then 0x02; a new chunk is allocated exactly when
// Bytes reaches the end of the last one.
void TPatternTokenList::PutVarint(std::uint64_t value) {
    constexpr std::size_t chunk = std::size_t(1) << kChunkBits;
    for (bool more = true; more; ++Bytes) {
        more = value >= 0x80;
        if (Bytes == Chunks.size() * chunk)
            Chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(chunk));
        Chunks[Bytes >> kChunkBits][Bytes & (chunk - 1)] =
            static_cast<std::uint8_t>(more ? value | 0x80 : value);
        value >>= 7;
    }
}

// Reads bytes until one below 0x80 ends the value, leaving `byte` just past it.
std::uint64_t TPatternTokenList::GetVarint(std::size_t& byte) const {
    constexpr std::size_t mask = (std::size_t(1) << kChunkBits) - 1;
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7, ++byte) {
        const std::uint8_t code = Chunks[byte >> kChunkBits][byte & mask];
        value |= std::uint64_t(code & 0x7F) << shift;
        if (code < 0x80) {
            ++byte;
            return value;
        }
    }
}

void TPatternTokenList::Add(std::string_view text, int line) {
    if (Paused) return;
    const std::uint64_t number = TextNumber(text);
    const std::int64_t difference = std::int64_t(line) - (Count == 0 ? 0 : Last);
    const std::uint64_t step = difference == 0   ? kSameLine
                               : difference == 1 ? kNextLine
                                                 : kLineDifference;
    PutVarint(number << 2 | step);
    if (step == kLineDifference)
        PutVarint(difference < 0 ? (std::uint64_t(-difference) << 1) - 1
                                 : std::uint64_t(difference) << 1);
    Last = line;
    ++Count;
}

void TPatternTokenList::Clear() {
    // A routine's chunks serve the next one; the room of a long routine goes
    // with Release() when the parse is done.
    Bytes = 0;
    Texts.clear();
    Starts.assign(1, 0);
    // Texts are cleared, so every slot must be emptied or it would name a text number that no
    // longer exists.
    if (Slots.size() > kKeptSlots)
        std::vector<std::uint32_t>().swap(Slots);
    else
        Slots.assign(Slots.size(), 0);
    Count = 0;
    Last = 0;
}

void TPatternTokenList::Release() {
    std::vector<std::unique_ptr<std::uint8_t[]>>().swap(Chunks);
    Bytes = 0;
    std::string().swap(Texts);
    std::vector<std::size_t>{0}.swap(Starts);
    std::vector<std::uint32_t>().swap(Slots);
    Count = 0;
    Last = 0;
}

std::uint32_t TPatternTokenList::TextNumber(std::string_view text) {
    // Starts holds texts + 1 entries, so this keeps the table at most half full and builds the
    // first 64 slots on the first call.
    if (2 * Starts.size() > Slots.size()) GrowSlots();
    const std::size_t mask = Slots.size() - 1;
    // Linear probing; the mask works because the size starts at 64 and only doubles.
    for (std::size_t slot = LowerHash(text) & mask;; slot = (slot + 1) & mask) {
        if (Slots[slot] == 0) {
            const auto number = static_cast<std::uint32_t>(Starts.size() - 1);
            const std::size_t start = Texts.size();
            Texts.append(text);
            // The text is lowered in place after appending, so it is copied only once.
            LowerCaseFrom(Texts, start);
            Starts.push_back(Texts.size());
            Slots[slot] = number + 1;
            return number;
        }
        const std::string_view stored = TextOf(Slots[slot] - 1);
        if (stored.size() == text.size() &&
            std::equal(stored.begin(), stored.end(), text.begin(),
                       [](char lower, char ch) { return lower == LowerAscii(ch); }))
            return Slots[slot] - 1;
    }
}

void TPatternTokenList::GrowSlots() {
    // Rehashes every stored text into a table twice the size; numbers stay the same.
    std::vector<std::uint32_t> slots(Slots.empty() ? 64 : 2 * Slots.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t number = 0; number + 1 < Starts.size(); ++number) {
        std::size_t slot = LowerHash(TextOf(number)) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = number + 1;
    }
    Slots.swap(slots);
}

std::string_view TPatternTokenList::TextOf(std::uint32_t number) const {
    return std::string_view(Texts).substr(Starts[number], Starts[number + 1] - Starts[number]);
}

// `at` must come from a default TPosition or an earlier Read's `after`, since decoding depends on
// its Line.
bool TPatternTokenList::Read(const TPosition& at, TToken& token, TPosition& after) const {
    if (at.Byte >= Bytes) return false;
    std::size_t byte = at.Byte;
    const std::uint64_t value = GetVarint(byte);
    const auto number = static_cast<std::uint32_t>(value >> 2);
    std::int64_t line = at.Line;
    if ((value & 3) == kNextLine) {
        ++line;
    } else if ((value & 3) == kLineDifference) {
        const std::uint64_t zigzag = GetVarint(byte);
        line += zigzag & 1 ? -std::int64_t((zigzag + 1) >> 1) : std::int64_t(zigzag >> 1);
    }
    token = {TextOf(number), static_cast<int>(line)};
    // The number read becomes Previous, which Before() uses for the next position.
    after = {byte, token.Line, number};
    return true;
}

// A default position has no previous text, so the first token gives false.
bool TPatternTokenList::Before(const TPosition& at, std::string_view& text) const {
    if (at.Previous == kNoText) return false;
    text = TextOf(at.Previous);
    return true;
}

bool TPatternTokenList::Following(const TPosition& at, std::string_view& text) const {
    TToken token;
    TPosition next;
    if (!Read(at, token, next)) return false;
    TToken following;
    TPosition end;
    if (!Read(next, following, end)) return false;
    text = following.Text;
    return true;
}

std::vector<std::pair<std::string, int>> TPatternTokenList::Tokens() const {
    std::vector<std::pair<std::string, int>> tokens;
    tokens.reserve(Count);
    TToken token;
    // Starts from an empty position, so the first line step is measured from 0, as Add() encoded
    // it.
    for (TPosition at, next; Read(at, token, next); at = next)
        tokens.emplace_back(token.Text, token.Line);
    return tokens;
}
