/*
 * Writes and checks the fixed 24-byte header of a protocol frame: the magic at offset 0, version
 * at 4, kind at 6, flags at 8, wParam at 12 and payload length at 20, every number low byte first.
 * Encode builds a whole frame. DecodeHeader only checks and reads the header, and leaves the
 * payload to the caller.
 */
#include "platform/handover/FrameLayout.h"

#include <cassert>

namespace frame_layout {

namespace {

template <typename T>
void appendLittleEndian(std::string& bytes, T value) {
    // Example: a wParam of -1, cast to 64 unsigned bits, gives eight 0xFF bytes; the kind 2 gives
    // 0x02 0x00.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

template <typename T>
T readLittleEndian(std::string_view bytes, std::size_t offset) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<T>(value);
}

// Relies on the kinds being numbered without gaps from Arguments to Reply.
bool isKnownKind(std::uint16_t kind) {
    return kind >= static_cast<std::uint16_t>(Kind::Arguments) &&
           kind <= static_cast<std::uint16_t>(Kind::Reply);
}

}  // namespace

std::string Encode(Kind kind, bool replyWanted, std::int64_t wParam, std::string_view payload) {
    // assert is compiled out under NDEBUG, so callers check the size themselves, as
    // SendHandOverRequest does.
    assert(payload.size() <= kMaxPayload);
    std::string bytes(kMagic);
    bytes.reserve(kHeaderSize + payload.size());
    appendLittleEndian<std::uint16_t>(bytes, kVersion);
    appendLittleEndian<std::uint16_t>(bytes, static_cast<std::uint16_t>(kind));
    appendLittleEndian<std::uint32_t>(bytes, replyWanted ? kReplyWantedFlag : 0u);
    appendLittleEndian<std::int64_t>(bytes, wParam);
    appendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(payload.size()));
    bytes.append(payload);
    return bytes;
}

std::optional<Header> DecodeHeader(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    const auto kind = readLittleEndian<std::uint16_t>(bytes, 6);
    const auto flags = readLittleEndian<std::uint32_t>(bytes, 8);
    const auto length = readLittleEndian<std::uint32_t>(bytes, 20);
    // Rejecting a length above kMaxPayload here bounds what a reader is asked to take in after the
    // header.
    if (readLittleEndian<std::uint16_t>(bytes, 4) != kVersion || !isKnownKind(kind) ||
        (flags & ~kReplyWantedFlag) != 0 || length > kMaxPayload)
        return std::nullopt;
    return Header{static_cast<Kind>(kind), (flags & kReplyWantedFlag) != 0,
                  readLittleEndian<std::int64_t>(bytes, 12), length};
}

}  // namespace frame_layout
