/*
 * Decodes file bytes as UTF-8 when they are valid, noting any byte-order mark, and otherwise as
 * Latin-1. Text is encoded back in the encoding it was read with.
 */
#include "runs/SourceText.h"

#include <QStringDecoder>

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
}

TSourceText DecodeSource(const QByteArray& bytes) {
    const bool bom = bytes.startsWith(kUtf8Bom);
    const QByteArray body = bom ? bytes.mid(kUtf8Bom.size()) : bytes;
    // With Stateless, an incomplete sequence at the end of the body counts as an error rather than
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return {std::move(text), bom ? TSourceEncoding::Utf8WithBom : TSourceEncoding::Utf8};
    // The fallback decodes all the bytes, any mark included, one character per byte, so encoding
    // back with toLatin1 restores them.
    return {QString::fromLatin1(bytes), TSourceEncoding::EightBit};
}

QByteArray EncodeSource(const QString& text, TSourceEncoding encoding) {
    switch (encoding) {
        case TSourceEncoding::Utf8WithBom:
            return kUtf8Bom + text.toUtf8();
        case TSourceEncoding::EightBit:
            // A character typed beyond 8 bits has no byte; it becomes "?".
            return text.toLatin1();
        case TSourceEncoding::Utf8:
            break;
    }
    return text.toUtf8();
}
