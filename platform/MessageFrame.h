#pragma once
// One message of the window-message protocol as it travels over a local socket.
//
// Layout (little-endian): the 4 magic bytes "WKmp", version (16 bits), kind
// (16 bits), flags (32 bits, bit 0: the sender waits for a reply), wParam
// (signed 64 bits), payload length (32 bits), then the payload: UTF-8 text
// (the command line of "WM_ARGUMENTS", the result text of a reply).
// A payload is limited to kMaxPayload bytes; frames that break any of these
// rules are refused by TFrameDecoder.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

enum class TMessageKind : quint16 {
    Arguments = 1,    // "WM_ARGUMENTS": a command line to carry out; the reply holds the result
    Synchronize = 2,  // "WM_WKSYNCHRONIZE": reload the settings
    Close = 3,        // "WM_CLOSE": close the receiving window
    Show = 4,         // "show": restore, raise and activate a window of the receiver
    Reply = 5,        // the answer to a request that waited for one
};

struct TMessageFrame {
    TMessageKind kind = TMessageKind::Reply;
    bool replyWanted = false;
    // Arguments: the number of arguments; Show: 0 for the receiver's main window,
    // else a window id the receiver reported; Reply: the integer result.
    qint64 wParam = 0;
    QByteArray payload;

    QString text() const { return QString::fromUtf8(payload); }
};

inline const QByteArray kMagic = QByteArrayLiteral("WKmp");
constexpr quint16 kFrameVersion = 1;
constexpr int kFrameHeaderSize = 24;
constexpr qsizetype kMaxPayload = 4 * 1024 * 1024;

// The bytes of `frame`; its payload must not exceed kMaxPayload.
QByteArray encodeFrame(const TMessageFrame& frame);
