#pragma once
// The sending end of the window-message protocol: "SendMessage" and
// "PostMessage" to a window that TWindowRegistry found.
//
// sendMessage() blocks until the receiver has carried out the request and
// answered; it waits on the socket itself and never re-enters the caller's
// event loop, so nothing of the caller runs meanwhile. By default it has no
// time limit, as a request may run as long as its command does; a caller that
// cannot wait for good gives a deadline. postMessage() hands the
// request over and returns without waiting for it to be carried out.

#include <QDeadlineTimer>
#include <QString>

#include "platform/MessageFrame.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowRegistry.h"

enum class TDelivery {
    Answered,  // the receiver carried the request out; reply holds its answer
    Posted,    // postMessage() handed the request over
    NoAnswer,  // delivered, but not answered: the receiver closed or died, or the deadline passed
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
                                    const QString& text = {},
                                    const QDeadlineTimer& deadline = QDeadlineTimer::Forever);
    static TSendOutcome postMessage(const TWindowInfo& window, TMessageKind kind, qint64 wParam,
                                    const QString& text = {});
};
