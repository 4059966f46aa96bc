#pragma once
// The bytes of one message of the window-message protocol, without Qt, so that
// a start that only hands its command line on can speak it.
//
// Layout (little-endian): the 4 magic bytes "WKmp", version (16 bits), kind
// (16 bits), flags (32 bits, bit 0: the sender waits for a reply), wParam
// (signed 64 bits), payload length (32 bits), then the payload: text, as bytes
// (UTF-8, but a command line carries file names as the file system has them).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace frame_layout {

inline constexpr std::string_view kMagic = "WKmp";
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::uint32_t kMaxPayload = 4 * 1024 * 1024;
inline constexpr std::uint32_t kReplyWantedFlag = 1;

// The kinds, as numbered on the wire (their meaning: TMessageKind).
enum class Kind : std::uint16_t { Arguments = 1, Synchronize = 2, Close = 3, Show = 4, Reply = 5 };

struct Header {
    Kind kind = Kind::Reply;
    bool replyWanted = false;
    std::int64_t wParam = 0;
    std::uint32_t payloadLength = 0;
};

// The whole frame; `payload` must not exceed kMaxPayload.
std::string Encode(Kind kind, bool replyWanted, std::int64_t wParam, std::string_view payload);

// The header at the start of `bytes` (at least kHeaderSize of them), or nullopt
// when it breaks a rule: magic, version, a kind or flag we do not know, a
// payload longer than kMaxPayload.
std::optional<Header> DecodeHeader(std::string_view bytes);

}  // namespace frame_layout
