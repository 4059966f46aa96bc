#pragma once
// The sending end of the window-message protocol: "SendMessage" and
// "PostMessage" to a window that TWindowRegistry found.
//
// sendMessage() blocks until the receiver has carried out the request and
// answered; it waits on the socket itself and never re-enters the caller's
// event loop, so nothing of the caller runs meanwhile. It has no time limit,
// as a request may run as long as its command does. postMessage() hands the
// request over and returns without waiting for it to be carried out.

#include <QString>

#include "MessageFrame.h"
#include "MessageReceiver.h"
#include "WindowRegistry.h"

enum class TDelivery {
    Answered,      // the receiver carried the request out; reply holds its answer
    Posted,        // postMessage() handed the request over
    NoAnswer,      // delivered, but the receiver closed or died before answering
    NotDelivered,  // the window could not be reached or the request not written
};

struct TSendOutcome {
    TDelivery delivery = TDelivery::NotDelivered;
    TMessageReply reply;  // 0 and no text unless Answered
    QString error;        // why, when NoAnswer or NotDelivered
};

class TMessageClient {
  public:
    static TSendOutcome sendMessage(const TWindowInfo& window, TMessageKind kind, qint64 wParam,
                                    const QString& text = {});
    static TSendOutcome postMessage(const TWindowInfo& window, TMessageKind kind, qint64 wParam,
                                    const QString& text = {});
};
