#pragma once
// The memory stream in which the engine builds an output text. It remembers the
// file it is to be saved to, the line-break convention and byte-order mark of
// the source it was made from, and a protected length: text below it (raw
// copies, text written before the writer switched streams) is never taken back
// by StepBack. Internally line breaks are CR LF; SaveToFile writes the source's
// convention.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineBreaks.h"

// A stretch [Begin, End) of an output text.
struct TTextSpan {
    std::size_t Begin = 0;
    std::size_t End = 0;
};

class TMyStream {
  public:
    explicit TMyStream(std::string fileName) : FileName(std::move(fileName)) {}

    std::string FileName;
    TLineBreakStyle LineBreakStyle = TLineBreakStyle::CrLf;
    bool HasBom = false;  // a UTF-8 byte-order mark is written before the text

    // Room for `bytes` of text, so that a text that stays within it is never
    // moved while it grows (room never written costs no memory).
    void Reserve(std::size_t bytes);
    void Write(std::string_view text) { Buffer.append(text); }
    // One character, as after every token: cheaper than a text of one.
    void Write(char c) { Buffer.push_back(c); }
    // Appends `text` and CR LF.
    void WriteLn(std::string_view text);

    std::size_t Size() const { return Buffer.size(); }
    const std::string& Text() const { return Buffer; }
    // Hands the text over without a copy; the stream is empty afterwards.
    std::string TakeText();
    // Text written since `position`.
    std::string_view Since(std::size_t position) const;

    // Takes back up to `count` characters from the end, never below the
    // protected length; returns how many were taken back.
    // Inline: the writer takes back the blank after a token for about every
    // other token it writes.
    std::size_t StepBack(std::size_t count) {
        const std::size_t taken = std::min(count, Buffer.size() - ProtectedLength);
        // Cut, not resized: a cut only shortens, which the compiler can see.
        const std::size_t size = Buffer.size() - taken;
        Buffer.erase(size);
        if (!Kept.empty() && Kept.back().End > size) ForgetKeptBeyondEnd();
        return taken;
    }
    // Everything written so far becomes protected.
    void ProtectWritten() { ProtectedLength = Buffer.size(); }
    std::size_t Protected() const { return ProtectedLength; }
    // The text written since `position` is a copy of the source as it stands
    // (excluded code, a formatting-off region); it becomes protected, and the
    // second pass leaves the lines that begin inside it alone.
    void ProtectRawSince(std::size_t position);
    // The text written since `position` is a comment that runs over several
    // lines: the second pass leaves the lines that begin inside it alone, as
    // for a raw copy, but the writer may still take it back.
    void KeepLinesSince(std::size_t position);
    // The raw stretches and the comments of several lines, in the order they
    // were written (kept by TakeText): the second pass changes no line that
    // begins inside one.
    const std::vector<TTextSpan>& KeptSpans() const { return Kept; }

    // Writes the text to `path` (FileName when empty) in LineBreakStyle, with the
    // byte-order mark when HasBom. Throws std::runtime_error with the file name
    // when the file cannot be written.
    void SaveToFile(const std::string& path = {}) const;

  private:
    std::string Buffer;
    std::size_t ProtectedLength = 0;
    std::vector<TTextSpan> Kept;

    // Drops or shortens the kept stretches that reach beyond the end of the
    // text after a step back.
    void ForgetKeptBeyondEnd();
};
