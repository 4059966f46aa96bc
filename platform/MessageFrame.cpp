/*
 * Turns a TMessageFrame into its wire bytes by passing its fields to frame_layout::Encode.
 */
#include "platform/MessageFrame.h"

QByteArray encodeFrame(const TMessageFrame& frame) {
    Q_ASSERT(frame.payload.size() <= kMaxPayload);
    // The payload goes in as raw bytes, so a command line that is not UTF-8 arrives unchanged.
    const std::string bytes = frame_layout::Encode(
        static_cast<frame_layout::Kind>(frame.kind), frame.replyWanted, frame.wParam,
        std::string_view(frame.payload.constData(), std::size_t(frame.payload.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
