#include "LineBreaks.h"

namespace {

// Calls `onBreak(begin, length)` for every line break of `text`, in order.
template <class OnBreak>
void ForEachLineBreak(std::string_view text, OnBreak onBreak) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\n') {
            onBreak(i, 1);
        } else if (c == '\r') {
            const std::size_t length = i + 1 < size && text[i + 1] == '\n' ? 2 : 1;
            onBreak(i, length);
            i += length - 1;
        }
    }
}

}  // namespace

TLineBreakStyle DetectLineBreakStyle(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return TLineBreakStyle::CrLf;
    if (text[at] == '\n') return TLineBreakStyle::Lf;
    return at + 1 < text.size() && text[at + 1] == '\n' ? TLineBreakStyle::CrLf
                                                        : TLineBreakStyle::Cr;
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
    const std::size_t at = text.find_last_of("\r\n");
    return at == std::string_view::npos ? text.size() : text.size() - at - 1;
}
