#pragma once
// The bytes of a source file as the source viewer edits them, and back. UTF-8
// (with or without a byte-order mark) is edited as UTF-8; anything else byte
// for byte as 8-bit text, so saving an unchanged file gives its bytes back.
// Line ends are left as they are.

#include <QByteArray>
#include <QString>

enum class TSourceEncoding { Utf8, Utf8WithBom, EightBit };

struct TSourceText {
    QString Text;
    TSourceEncoding Encoding = TSourceEncoding::Utf8;
};

TSourceText DecodeSource(const QByteArray& bytes);
QByteArray EncodeSource(const QString& text, TSourceEncoding encoding);
