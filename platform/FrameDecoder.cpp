/*
 * Buffers the bytes of one connection and hands them out as frames. append() grows the buffer, and
 * next() checks the magic, then the fixed header, and cuts a frame only once its whole payload is
 * present. fail() is the only way into the failed state: it empties the buffer and makes every
 * later call do nothing.
 */
#include "platform/FrameDecoder.h"

#include <string_view>

std::nullopt_t TFrameDecoder::fail() {
    failed_ = true;
    buffer_.clear();
    return std::nullopt;
}

void TFrameDecoder::append(const QByteArray& bytes) {
    if (!failed_) buffer_.append(bytes);
}

std::optional<TMessageFrame> TFrameDecoder::next() {
    if (failed_) return std::nullopt;
    // A stranger's bytes are refused as soon as they show, not after a whole header.
    const std::string_view magic = frame_layout::kMagic;
    const std::string_view start(buffer_.constData(),
                                 std::min(std::size_t(buffer_.size()), magic.size()));
    // Only the bytes that have arrived are compared: with 2 bytes buffered, just the first 2 of
    // kMagic are checked, and an empty buffer passes and waits.
    if (magic.substr(0, start.size()) != start) return fail();
    if (buffer_.size() < kFrameHeaderSize) return std::nullopt;
    const std::optional<frame_layout::Header> header =
        frame_layout::DecodeHeader(std::string_view(buffer_.constData(), kFrameHeaderSize));
    if (!header) return fail();
    const qsizetype length = header->payloadLength;
    if (buffer_.size() < kFrameHeaderSize + length) return std::nullopt;
    TMessageFrame frame;
    frame.kind = static_cast<TMessageKind>(header->kind);
    frame.replyWanted = header->replyWanted;
    frame.wParam = header->wParam;
    frame.payload = buffer_.mid(kFrameHeaderSize, length);
    // Only the frame just taken is removed, so the bytes of a following frame stay at the front
    // for the next call.
    buffer_.remove(0, kFrameHeaderSize + length);
    return frame;
}
