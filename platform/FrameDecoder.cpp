#include "FrameDecoder.h"

#include <QtEndian>

namespace {

template <typename T>
T readLittleEndian(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

bool isKnownKind(quint16 kind) {
    return kind >= static_cast<quint16>(TMessageKind::Arguments) &&
           kind <= static_cast<quint16>(TMessageKind::Reply);
}

}  // namespace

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
    if (!kMagic.startsWith(buffer_.left(kMagic.size()))) return fail();
    if (buffer_.size() < kFrameHeaderSize) return std::nullopt;
    const auto kind = readLittleEndian<quint16>(buffer_, 6);
    const auto flags = readLittleEndian<quint32>(buffer_, 8);
    const auto length = readLittleEndian<quint32>(buffer_, 20);
    if (readLittleEndian<quint16>(buffer_, 4) != kFrameVersion || !isKnownKind(kind) ||
        (flags & ~1u) != 0 || length > kMaxPayload)
        return fail();
    if (buffer_.size() < kFrameHeaderSize + qsizetype(length)) return std::nullopt;
    TMessageFrame frame;
    frame.kind = static_cast<TMessageKind>(kind);
    frame.replyWanted = (flags & 1u) != 0;
    frame.wParam = readLittleEndian<qint64>(buffer_, 12);
    frame.payload = buffer_.mid(kFrameHeaderSize, length);
    buffer_.remove(0, kFrameHeaderSize + length);
    return frame;
}
