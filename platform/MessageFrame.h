#pragma once
// One message of the window-message protocol as it travels over a local socket,
// laid out as FrameLayout.h says; the payload is text (the command line of
// "WM_ARGUMENTS", as bytes that need not be UTF-8; the result text of a
// reply). A payload is limited to kMaxPayload bytes; frames that break any of
// the layout's rules are refused by TFrameDecoder.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "platform/handover/FrameLayout.h"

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

constexpr int kFrameHeaderSize = int(frame_layout::kHeaderSize);
constexpr qsizetype kMaxPayload = frame_layout::kMaxPayload;

// The bytes of `frame`; its payload must not exceed kMaxPayload.
QByteArray encodeFrame(const TMessageFrame& frame);
