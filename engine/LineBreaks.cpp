#include "engine/LineBreaks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool IsLineBreakChar(char c) {
    return c == '\n' || c == '\r';
}

// FindLineBreak for a search that may run long (whole texts, line after
// line): a piece at a time, the next LF bounding the search for a CR. Both
// are the C library's fast scans, and a text without LF (CR line breaks) is
// still read only once.
std::size_t FindLineBreakAhead(std::string_view text, std::size_t from) {
    constexpr std::size_t kPiece = 256;
    const char* const data = text.data();
    for (std::size_t start = from; start < text.size(); start += kPiece) {
        const char* const begin = data + start;
        const std::size_t length = std::min(kPiece, text.size() - start);
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', length));
        const std::size_t bound = lf ? static_cast<std::size_t>(lf - begin) : length;
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', bound));
        if (cr) return start + static_cast<std::size_t>(cr - begin);
        if (lf) return start + bound;
    }
    return std::string_view::npos;
}

// Length of the line break that starts at `at` (a CR or LF of `text`).
std::size_t BreakLength(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Calls `onBreak(begin, length)` for every line break of `text`, in order.
template <class OnBreak>
void ForEachLineBreak(std::string_view text, OnBreak onBreak) {
    for (std::size_t at = FindLineBreakAhead(text, 0); at != std::string_view::npos;) {
        const std::size_t length = BreakLength(text, at);
        onBreak(at, length);
        at = FindLineBreakAhead(text, at + length);
    }
}

// Some line break of `text` is not written in `style`.
bool HasForeignBreak(std::string_view text, TLineBreakStyle style) {
    // Every CR begins a foreign break for LF (a lone CR or CR LF) and every
    // LF ends one for CR (a lone LF or CR LF): one search of the whole text.
    if (style == TLineBreakStyle::Lf) return text.find('\r') != std::string_view::npos;
    if (style == TLineBreakStyle::Cr) return text.find('\n') != std::string_view::npos;
    const std::string_view wanted = LineBreakText(style);
    for (std::size_t at = FindLineBreakAhead(text, 0); at != std::string_view::npos;) {
        const std::size_t length = BreakLength(text, at);
        if (text.substr(at, length) != wanted) return true;
        at = FindLineBreakAhead(text, at + length);
    }
    return false;
}

// Rewrites every line break of `text` as the one character `to` in place: no
// line break grows, so a whole output is converted without a copy.
void ToSingleCharacterBreaks(std::string& text, char to) {
    const std::string_view original = text;  // read only at or after `read`
    char* const data = text.data();
    std::size_t write = 0;
    std::size_t read = 0;
    for (;;) {
        const std::size_t at = FindLineBreakAhead(original, read);
        const std::size_t end = at == std::string_view::npos ? original.size() : at;
        if (write != read) std::memmove(data + write, data + read, end - read);
        write += end - read;
        if (at == std::string_view::npos) break;
        read = at + BreakLength(original, at);
        data[write++] = to;
    }
    text.resize(write);
}

// Rewrites every line break of `text` as CR LF in place: the text grows once,
// by one character per break of one character, and its pieces move to their
// new places from the last, so that a whole output is never held twice.
void ToCrLfBreaks(std::string& text) {
    std::vector<std::size_t> singles;  // where each break of one character is
    ForEachLineBreak(text, [&](std::size_t at, std::size_t length) {
        if (length == 1) singles.push_back(at);
    });
    std::size_t end = text.size();  // of the part not yet moved
    text.resize(text.size() + singles.size());
    char* const data = text.data();
    for (std::size_t index = singles.size(); index-- > 0;) {
        const std::size_t at = singles[index];
        // The text after this break moves by the breaks before it, plus its own.
        const std::size_t shift = index + 1;
        std::memmove(data + at + 1 + shift, data + at + 1, end - at - 1);
        data[at + shift - 1] = '\r';
        data[at + shift] = '\n';
        end = at;
    }
}

// Appends `text` to `result` with every line break written in `style`.
void AppendConverted(std::string& result, std::string_view text, TLineBreakStyle style) {
    const std::string_view lineBreak = LineBreakText(style);
    std::size_t copied = 0;
    ForEachLineBreak(text, [&](std::size_t at, std::size_t length) {
        result.append(text.substr(copied, at - copied));
        result.append(lineBreak);
        copied = at + length;
    });
    result.append(text.substr(copied));
}

}  // namespace

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
    // Most searches are short (a token, the end of a line written last): the
    // first characters are looked at one by one before the long search.
    constexpr std::size_t kShort = 32;
    const std::size_t shortEnd = from < text.size() ? std::min(text.size(), from + kShort) : from;
    for (std::size_t at = from; at < shortEnd; ++at)
        if (IsLineBreakChar(text[at])) return at;
    return FindLineBreakAhead(text, shortEnd);
}

std::size_t FindLastLineBreak(std::string_view text, std::size_t end) {
    for (std::size_t at = std::min(end, text.size()); at > 0; --at)
        if (IsLineBreakChar(text[at - 1])) return at - 1;
    return std::string_view::npos;
}

TLineBreakStyle DetectLineBreakStyle(std::string_view text) {
    const std::size_t at = FindLineBreak(text);
    if (at == std::string_view::npos) return TLineBreakStyle::CrLf;
    if (text[at] == '\n') return TLineBreakStyle::Lf;
    return BreakLength(text, at) == 2 ? TLineBreakStyle::CrLf : TLineBreakStyle::Cr;
}

int CountLineBreaks(std::string_view text) {
    // Every LF, and every CR that no LF follows. Written without branches so
    // that the compiler counts many characters at a time: comments and raw
    // copies are counted whole.
    const std::size_t size = text.size();
    if (size == 0) return 0;
    const char* const data = text.data();
    int count = 0;
    for (std::size_t i = 0; i + 1 < size; ++i)
        count += static_cast<int>((data[i] == '\n') | ((data[i] == '\r') & (data[i + 1] != '\n')));
    return count + static_cast<int>(IsLineBreakChar(data[size - 1]));
}

std::string ConvertLineBreaks(std::string_view text, TLineBreakStyle style) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    AppendConverted(result, text, style);
    return result;
}

void TLineBreakWriter::Write(std::string_view piece) {
    // A long text goes on in pieces of this size, so that the converted copy
    // stays small.
    constexpr std::size_t kLargest = 1 << 20;
    while (!piece.empty()) {
        const std::size_t length = std::min(piece.size(), kLargest);
        WriteConverted(piece.substr(0, length));
        piece.remove_prefix(length);
    }
}

void TLineBreakWriter::WriteConverted(std::string_view text) {
    Converted.clear();
    if (CrWaits) {
        // The CR of the piece before and an LF here are one line break.
        CrWaits = false;
        Converted += LineBreakText(Style);
        if (text.starts_with('\n')) text.remove_prefix(1);
    }
    if (text.ends_with('\r')) {
        CrWaits = true;
        text.remove_suffix(1);
    }
    if (Converted.empty() && !HasForeignBreak(text, Style)) {
        if (!text.empty()) Out(text);
        return;
    }
    AppendConverted(Converted, text, Style);
    Out(Converted);
}

void TLineBreakWriter::Finish() {
    if (!CrWaits) return;
    CrWaits = false;
    Out(LineBreakText(Style));
}

void NormalizeLineBreaks(std::string& text, TLineBreakStyle style) {
    if (!HasForeignBreak(text, style)) return;
    if (style == TLineBreakStyle::CrLf)
        ToCrLfBreaks(text);
    else
        ToSingleCharacterBreaks(text, style == TLineBreakStyle::Lf ? '\n' : '\r');
}

std::string_view LineBreakText(TLineBreakStyle style) {
    switch (style) {
        case TLineBreakStyle::Lf:
            return "\n";
        case TLineBreakStyle::Cr:
            return "\r";
        case TLineBreakStyle::CrLf:
            break;
    }
    return "\r\n";
}

std::size_t LengthAfterLastLineBreak(std::string_view text) {
    const std::size_t at = FindLastLineBreak(text, text.size());
    return at == std::string_view::npos ? text.size() : text.size() - at - 1;
}

std::string WithoutBlanksAtLineEnds(std::string_view text, bool atEnd) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t blanksFrom = std::string::npos;  // where the last run of blanks began in `kept`
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (blanksFrom != std::string::npos) kept.resize(blanksFrom);
            blanksFrom = std::string::npos;
        } else if ((c == ' ' || c == '\t') && blanksFrom == std::string::npos) {
            blanksFrom = kept.size();
        } else if (c != ' ' && c != '\t') {
            blanksFrom = std::string::npos;
        }
        kept += c;
    }
    if (atEnd && blanksFrom != std::string::npos) kept.resize(blanksFrom);
    return kept;
}
