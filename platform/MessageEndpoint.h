#pragma once
// The receiving end of the window-message protocol for one window class
// (`TFrmMainWickam`, `TFrmMainWickamNormal`, `TFrmMonitorBrindlewick`): a local
// socket in the runtime folder, published with the window's title so that
// TWindowRegistry finds it.
//
// Only processes of the same user are served: the socket lives in the private
// runtime folder, and a connection whose peer runs under another user id is
// dropped unread. Each connection carries request frames; a bad frame (see
// TFrameDecoder) or a reply frame sent as a request closes that connection,
// delivers nothing of it, and leaves the endpoint serving everybody else.
// Requests go through the shared TRequestQueue to the receiver, one at a time on
// the GUI thread; a request whose sender waits is answered with the receiver's
// reply, or with 0 and no text when the receiver threw (it is told through
// requestFailed()).
//
// What one client can make the endpoint hold is bounded: a frame longer than
// the protocol allows is refused at its header; a frame once begun must make
// progress, at least kMinFrameProgress bytes in every kProgressInterval until
// it is whole (a sender writes a frame at once, and a local socket carries
// megabytes in milliseconds), or its connection is closed; the bytes of
// unfinished frames of all connections together stay below kMaxBufferedTotal
// (to make room for a newcomer, the connections whose unfinished frames began
// more than kStallLimit ago are closed first, and only then the newcomer's,
// so senders that trickle cannot lock others out); a
// connection may have kMaxWaitingPerConnection requests waiting at most (more
// close it); a connection that sends nothing for idleLimit() while none of its
// requests waits is closed. While more than kLongQueue requests wait, a
// request whose sender has gone is dropped unseen (the receiver is told
// through requestFailed()).
//
// The receiver and the queue must outlive the endpoint. Requires a running
// event loop on the creating thread. Throws TPlatformError when it cannot listen.

#include <chrono>
#include <memory>
#include <vector>

#include <QLocalServer>
#include <QPointer>
#include <QString>

#include "platform/MessageFrame.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEntry.h"

class QLocalSocket;
class TFrameDecoder;
class TRequestQueue;

// The answer sent instead of a result text of `bytes` bytes (as UTF-8) that
// is longer than a reply may carry (kMaxPayload).
QString AnswerTooLongText(qsizetype bytes);

class TMessageEndpoint {
  public:
    static constexpr qsizetype kMaxBufferedTotal = 4 * (kMaxPayload + kFrameHeaderSize);
    static constexpr int kMaxWaitingPerConnection = 32;
    static constexpr int kLongQueue = 4;
    static constexpr std::chrono::milliseconds kDefaultIdleLimit{30000};
    static constexpr std::chrono::milliseconds kProgressInterval{1000};
    static constexpr qsizetype kMinFrameProgress = 64 * 1024;
    static constexpr std::chrono::milliseconds kStallLimit{500};

    TMessageEndpoint(const QString& className, const QString& title, IMessageReceiver& receiver,
                     TRequestQueue& queue);
    TMessageEndpoint(const TMessageEndpoint&) = delete;
    TMessageEndpoint& operator=(const TMessageEndpoint&) = delete;

    // Publishes the window's new title; an empty title makes the window one that
    // a second start does not forward to.
    void setTitle(const QString& title);

    // How long a connection without a waiting request may stay silent.
    std::chrono::milliseconds idleLimit() const { return idleLimit_; }
    void setIdleLimit(std::chrono::milliseconds limit) { idleLimit_ = limit; }
    // The bytes of unfinished frames held for all connections.
    qsizetype buffered() const { return buffered_; }

  private:
    struct TConnection;

    void accept(QLocalSocket* socket);
    void readFrames(QLocalSocket* socket, TConnection& connection);
    // Closes the connection whose unfinished frame got too few bytes since the
    // last look.
    void checkProgress(QLocalSocket* socket, TConnection& connection);
    // Closes the connections, other than `keep`, whose unfinished frames began
    // more than kStallLimit ago.
    void closeStalledFrames(const TConnection& keep);
    // Closes the connection and forgets what it had buffered.
    void refuse(QLocalSocket* socket, TConnection& connection);
    void release(TConnection& connection);
    // `socket` is watched: the receiver may pump events (a modal box) while the
    // sender gives up and its connection is deleted.
    void carryOut(const QPointer<QLocalSocket>& socket, const TMessageFrame& request);
    TMessageReply dispatch(const TMessageFrame& request);

    IMessageReceiver& receiver_;
    TRequestQueue& queue_;
    std::chrono::milliseconds idleLimit_ = kDefaultIdleLimit;
    qsizetype buffered_ = 0;
    std::vector<std::weak_ptr<TConnection>> connections_;
    // Declared before the entry: the entry withdraws the window first, then the
    // server stops listening.
    QLocalServer server_;
    TWindowEntry entry_;
};
