#pragma once
// Cuts the bytes that arrive on one connection into TMessageFrames.
//
// The caller appends whatever it read and takes frames with next() until it
// answers nullopt. A header with the wrong magic or version, an unknown kind,
// unknown flags or a payload longer than kMaxPayload makes the decoder fail for
// good (the oversized payload is not waited for): the caller then closes the
// connection, and nothing of that frame is delivered.

#include <optional>

#include <QByteArray>

#include "platform/MessageFrame.h"

class TFrameDecoder {
  public:
    void append(const QByteArray& bytes);
    // The next complete frame; nullopt when more bytes are needed or failed().
    std::optional<TMessageFrame> next();
    bool failed() const { return failed_; }
    // Bytes appended and not yet taken as frames: at most one frame's header
    // and payload, plus what arrived behind it in the same read.
    qsizetype buffered() const { return buffer_.size(); }

  private:
    std::nullopt_t fail();

    QByteArray buffer_;
    bool failed_ = false;
};
