#include "MessageFrame.h"

#include <QtEndian>

namespace {

template <typename T>
void appendLittleEndian(QByteArray& bytes, T value) {
    const T stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
}

}  // namespace

QByteArray encodeFrame(const TMessageFrame& frame) {
    Q_ASSERT(frame.payload.size() <= kMaxPayload);
    QByteArray bytes = kMagic;
    bytes.reserve(kFrameHeaderSize + frame.payload.size());
    appendLittleEndian<quint16>(bytes, kFrameVersion);
    appendLittleEndian<quint16>(bytes, static_cast<quint16>(frame.kind));
    appendLittleEndian<quint32>(bytes, frame.replyWanted ? 1u : 0u);
    appendLittleEndian<qint64>(bytes, frame.wParam);
    appendLittleEndian<quint32>(bytes, static_cast<quint32>(frame.payload.size()));
    bytes.append(frame.payload);
    return bytes;
}
