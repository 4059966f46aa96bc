/*
 * Implements the output stream's non-inline members: it appends lines ending in CR LF, reserves
 * room hinted for large pages, hands its text over, records the kept spans the second pass leaves
 * alone, and saves a converted copy in the source's line-break convention.
 */
#include "engine/MyStream.h"

#include <algorithm>
#include <utility>

#include "engine/LargePages.h"
#include "engine/SafeFile.h"

void TMyStream::WriteLn(std::string_view text) {
    Buffer.append(text);
    Buffer.append("\r\n");
}

void TMyStream::Reserve(std::size_t bytes) {
    Buffer.reserve(bytes);
    // The hint covers the whole reserved capacity before anything is written into it.
    PreferLargePages(Buffer.data(), Buffer.capacity());
}

std::string TMyStream::TakeText() {
    // Kept spans survive, since the second pass still reads them.
    ProtectedLength = 0;
    return std::move(Buffer);
}

void TMyStream::ProtectRawSince(std::size_t position) {
    ProtectWritten();
    KeepLinesSince(position);
}

void TMyStream::KeepLinesSince(std::size_t position) {
    // Nothing written since `position` records no span.
    if (position >= Buffer.size()) return;
    // A span that starts where the last ended extends it: {10, 20} and then text from 20 to 35
    // become {10, 35}.
    if (!Kept.empty() && Kept.back().End == position)
        Kept.back().End = Buffer.size();
    else
        Kept.push_back({position, Buffer.size()});
}

void TMyStream::ForgetKeptBeyondEnd() {
    // Spans are in written order, so only those at the back can reach past the new end.
    while (!Kept.empty() && Kept.back().Begin >= Buffer.size())
        Kept.pop_back();
    if (!Kept.empty()) Kept.back().End = std::min(Kept.back().End, Buffer.size());
}

std::string_view TMyStream::Since(std::size_t position) const {
    return std::string_view(Buffer).substr(std::min(position, Buffer.size()));
}

void TMyStream::SaveToFile(const std::string& path) const {
    const std::string& target = path.empty() ? FileName : path;
    // A copy, because the stored text keeps its CR LF breaks.
    std::string text = ConvertLineBreaks(Buffer, LineBreakStyle);
    if (HasBom) text.insert(0, Utf8Bom);
    // A derived file: a link in its place is replaced, never written through.
    SafeWriteFile(target, text);
}
