#pragma once
// The code tokens of one routine for the code-pattern check, in the order they
// were read, each in lower case with its line. A routine may read millions of
// tokens with a handful of texts (a generated body of `x:=1;` statements), so
// the list keeps each distinct text once and a token as a number: one byte
// for a token of one of the first 32 texts on the line of the token before or
// the next line, a few more otherwise. It is read forward from a position;
// a position can be kept and read from again.
//
// Add() appends while the list is not paused; Clear() starts a new routine
// and keeps the room; Release() gives every byte back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TPatternTokenList {
  public:
    // Where reading goes on: the byte of the next token, with what decoding it
    // needs (the line of the token before) and the token before it.
    struct TPosition {
        std::size_t Byte = 0;
        int Line = 0;
        std::uint32_t Previous = kNoText;
    };
    struct TToken {
        std::string_view Text;
        int Line = 0;
    };

    // Appends `text` in lower case (A to Z), lowered as it is stored: a token
    // as large as its unit is not copied twice.
    void Add(std::string_view text, int line);
    // Nothing is added while paused (a second pass over tokens already read).
    void Pause(bool paused) { Paused = paused; }
    bool IsPaused() const { return Paused; }
    void Clear();
    void Release();
    std::size_t Size() const { return Count; }
    bool Empty() const { return Count == 0; }
    // The line of the token added last; only when not Empty().
    int LastLine() const { return Last; }

    // The token at `at`; false at the end. `after` is the position after it.
    bool Read(const TPosition& at, TToken& token, TPosition& after) const;
    // The text of the token before `at`; false at the first token.
    bool Before(const TPosition& at, std::string_view& text) const;
    // The token after the one at `at`, when there is one.
    bool Following(const TPosition& at, std::string_view& text) const;
    // Every token as (text, line), for a reader that wants them whole.
    std::vector<std::pair<std::string, int>> Tokens() const;

  private:
    static constexpr std::uint32_t kNoText = 0xFFFFFFFFu;
    static constexpr std::size_t kChunkBits = 16;
    std::uint32_t TextNumber(std::string_view text);
    void PutVarint(std::uint64_t value);
    std::uint64_t GetVarint(std::size_t& byte) const;
    std::string_view TextOf(std::uint32_t number) const;
    void GrowSlots();

    // The encoded tokens: a varint of (text number << 2 | line step), where
    // the step is 0 (same line), 1 (next line) or 2 (a zigzag varint of the
    // difference follows). In chunks of 64 KB, so that a growing list is
    // never copied; Bytes of them are used.
    std::vector<std::unique_ptr<std::uint8_t[]>> Chunks;
    std::size_t Bytes = 0;
    // The distinct texts side by side; text n is Texts[Starts[n], Starts[n + 1]).
    std::string Texts;
    std::vector<std::size_t> Starts{0};
    // An open-addressed table of text numbers + 1 (0: empty), found by the
    // text's hash; at most half full.
    std::vector<std::uint32_t> Slots;
    std::size_t Count = 0;
    int Last = 0;
    bool Paused = false;
};
