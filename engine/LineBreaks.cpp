#include "LineBreaks.h"

#include <algorithm>

namespace {

bool IsLineBreakChar(char c) {
    return c == '\n' || c == '\r';
}

// Length of the line break that starts at `at` (a CR or LF of `text`).
std::size_t BreakLength(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Calls `onBreak(begin, length)` for every line break of `text`, in order.
template <class OnBreak>
void ForEachLineBreak(std::string_view text, OnBreak onBreak) {
    for (std::size_t at = FindLineBreak(text); at != std::string_view::npos;) {
        const std::size_t length = BreakLength(text, at);
        onBreak(at, length);
        at = FindLineBreak(text, at + length);
    }
}

// Where the first line break not written in `style` begins; npos when every
// line break is written in it.
std::size_t FirstForeignBreak(std::string_view text, TLineBreakStyle style) {
    const std::string_view wanted = LineBreakText(style);
    for (std::size_t at = FindLineBreak(text); at != std::string_view::npos;) {
        const std::size_t length = BreakLength(text, at);
        if (text.substr(at, length) != wanted) return at;
        at = FindLineBreak(text, at + length);
    }
    return std::string_view::npos;
}

}  // namespace

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (IsLineBreakChar(text[at])) return at;
    return std::string_view::npos;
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
    int count = 0;
    ForEachLineBreak(text, [&count](std::size_t, std::size_t) { ++count; });
    return count;
}

std::string ConvertLineBreaks(std::string_view text, TLineBreakStyle style) {
    const std::string_view lineBreak = LineBreakText(style);
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    std::size_t copied = 0;
    ForEachLineBreak(text, [&](std::size_t at, std::size_t length) {
        result.append(text.substr(copied, at - copied));
        result.append(lineBreak);
        copied = at + length;
    });
    result.append(text.substr(copied));
    return result;
}

void NormalizeLineBreaks(std::string& text, TLineBreakStyle style) {
    if (FirstForeignBreak(text, style) != std::string_view::npos)
        text = ConvertLineBreaks(text, style);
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
