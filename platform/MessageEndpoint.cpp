/*
 * Serves one window's local socket. The constructor listens and publishes the entry. accept()
 * checks each peer's user id and wires a per-connection record to its timers and socket signals.
 * readFrames() feeds the bytes into that connection's decoder and queues each whole request, and
 * carryOut() later dispatches the request to the receiver and writes the reply. buffered_ is the
 * sum of the bytes all decoders hold; it is kept by adding and subtracting the changes around each
 * append, next() and release. The signal lambdas and the queued jobs share each record, while
 * connections_ lists it only weakly.
 */
#include "platform/MessageEndpoint.h"

#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <memory>

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "platform/FrameDecoder.h"
#include "platform/PlatformError.h"
#include "platform/RequestQueue.h"
#include "platform/handover/StartOutcome.h"

namespace {

bool peerIsSameUser(qintptr fd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials of the connecting process; a failed query counts as a
    // stranger, the same as a different user id.
    return ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

void refuseStranger(QLocalSocket* socket) {
    // abort() drops the connection without flushing, and the socket is deleted once control
    // returns to the event loop.
    socket->abort();
    socket->deleteLater();
}

}  // namespace

// What the endpoint keeps for one connection.
struct TMessageEndpoint::TConnection : std::enable_shared_from_this<TConnection> {
    QPointer<QLocalSocket> Socket;
    TFrameDecoder Decoder;
    int Waiting = 0;  // requests queued or being carried out
    // Restarted on every read; when it fires, the connection is closed unless a request of it
    // waits.
    QTimer Idle;
    // Runs while the decoder holds part of a frame.
    QTimer Progress;
    // The bytes read since the last progress check, compared with kMinFrameProgress.
    qsizetype ReceivedSinceCheck = 0;
    // When the current unfinished frame got its first bytes; closeStalledFrames compares this time
    // with kStallLimit.
    std::chrono::steady_clock::time_point FrameBegun;
    // Set by release() so that the bytes this connection held leave buffered_ only once, whichever
    // of disconnect, refuse or a timer reaches it first.
    bool Released = false;
};

TMessageEndpoint::TMessageEndpoint(const QString& className, const QString& title,
                                   IMessageReceiver& receiver, TRequestQueue& queue)
    : receiver_(receiver), queue_(queue), entry_(className, title) {
    // UserAccessOption restricts access to the socket file to the owning user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(entry_.socketPath()))
        throw TPlatformError("Cannot listen on " + entry_.socketPath() + ": " +
                             server_.errorString());
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        // Every pending connection is drained on each signal, since one signal may stand for
        // several connections.
        while (QLocalSocket* socket = server_.nextPendingConnection())
            accept(socket);
    });
    // Publishing comes after a successful listen, because a failed listen throws before the entry
    // is published.
    entry_.publish();
}

void TMessageEndpoint::setTitle(const QString& title) {
    entry_.setTitle(title);
}

void TMessageEndpoint::accept(QLocalSocket* socket) {
    if (!peerIsSameUser(socket->socketDescriptor())) return refuseStranger(socket);
    auto connection = std::make_shared<TConnection>();
    connection->Socket = socket;
    // Expired records are pruned at each accept, so the list does not keep growing with closed
    // connections.
    std::erase_if(connections_,
                  [](const std::weak_ptr<TConnection>& known) { return known.expired(); });
    connections_.push_back(connection);
    connection->Progress.setInterval(kProgressInterval);
    // The timer lambdas capture a raw pointer: the timers belong to the record, so a shared
    // pointer in their slots would keep the record alive by itself. The socket, as context, cuts
    // these slots off when it is deleted.
    QObject::connect(
        &connection->Progress, &QTimer::timeout, socket,
        [this, socket, connection = connection.get()] { checkProgress(socket, *connection); });
    connection->Idle.setSingleShot(true);
    connection->Idle.setInterval(idleLimit_);
    QObject::connect(&connection->Idle, &QTimer::timeout, socket,
                     [this, socket, connection = connection.get()] {
                         // A client waiting for its answer is silent, not idle.
                         if (connection->Waiting > 0)
                             connection->Idle.start();
                         else
                             refuse(socket, *connection);
                     });
    // The readyRead and disconnected lambdas hold the shared record, which keeps it alive as long
    // as the socket's connections exist.
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [this, socket, connection] { readFrames(socket, *connection); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, connection] {
        release(*connection);
        socket->deleteLater();
    });
    connection->Idle.start();
    // Bytes may have arrived with the connection itself.
    if (socket->bytesAvailable() > 0) readFrames(socket, *connection);
}

// The decoder's buffer is not cleared here, so the Released flag is what prevents a second
// subtraction.
void TMessageEndpoint::release(TConnection& connection) {
    if (connection.Released) return;
    connection.Released = true;
    connection.Idle.stop();
    connection.Progress.stop();
    buffered_ -= connection.Decoder.buffered();
}

void TMessageEndpoint::refuse(QLocalSocket* socket, TConnection& connection) {
    release(connection);
    socket->abort();
    socket->deleteLater();
}

void TMessageEndpoint::checkProgress(QLocalSocket* socket, TConnection& connection) {
    // Bytes that wait unread (the event loop was busy) are progress too:
    // taking them in hands them to readFrames() through readyRead.
    socket->waitForReadyRead(0);
    if (connection.Released) return;
    if (socket->bytesAvailable() > 0) readFrames(socket, connection);
    // The read may have completed the frame, which stops Progress, or refused the connection;
    // neither case is judged on this tick.
    if (connection.Released || !connection.Progress.isActive()) return;
    // With 64 KiB required per second, a frame fed 1000 bytes a second is closed at the first
    // check after it began. The bytes that began the frame do not count.
    if (connection.ReceivedSinceCheck < kMinFrameProgress) return refuse(socket, connection);
    connection.ReceivedSinceCheck = 0;
}

void TMessageEndpoint::closeStalledFrames(const TConnection& keep) {
    // Frames that began at or before now minus 500 ms count as stalled.
    const auto begunBefore = std::chrono::steady_clock::now() - kStallLimit;
    // Copied: closing a connection may change the list.
    const std::vector<std::weak_ptr<TConnection>> known = connections_;
    for (const std::weak_ptr<TConnection>& entry : known) {
        const std::shared_ptr<TConnection> other = entry.lock();
        // The connection being read is skipped, because its caller judges it right after this.
        if (!other || other.get() == &keep || other->Released || !other->Socket) continue;
        // A sender writes a frame at once: one that is still unfinished long
        // after it began is being held back.
        if (other->Decoder.buffered() > 0 && other->FrameBegun <= begunBefore)
            refuse(other->Socket, *other);
    }
}

void TMessageEndpoint::readFrames(QLocalSocket* socket, TConnection& connection) {
    if (connection.Released) return;
    connection.Idle.start();
    const QByteArray bytes = socket->readAll();
    if (buffered_ + bytes.size() > kMaxBufferedTotal) closeStalledFrames(connection);
    // This second test uses buffered_ as closeStalledFrames lowered it. The whole read counts
    // against the limit, even the part that completes frames and would leave the buffer at once.
    if (buffered_ + bytes.size() > kMaxBufferedTotal) return refuse(socket, connection);
    TFrameDecoder& decoder = connection.Decoder;
    const qsizetype before = decoder.buffered();
    decoder.append(bytes);
    // The change in the decoder's size is added rather than bytes.size(), because a failed decoder
    // ignores the append and grows by nothing.
    buffered_ += decoder.buffered() - before;
    connection.ReceivedSinceCheck += bytes.size();
    for (;;) {
        const qsizetype held = decoder.buffered();
        std::optional<TMessageFrame> frame = decoder.next();
        // next() shrinks the buffer by a whole frame when it returns one, or to zero when it
        // fails; subtracting the difference keeps buffered_ equal to the sum of all decoders.
        buffered_ -= held - decoder.buffered();
        if (!frame) break;
        // The 33rd request waiting on one connection closes that connection instead of being
        // queued.
        if (frame->kind == TMessageKind::Reply || connection.Waiting >= kMaxWaitingPerConnection)
            return refuse(socket, connection);
        ++connection.Waiting;
        // The job holds the connection's record, so its count stays valid
        // after the socket is gone; the request counts as waiting until its
        // answer is sent (a long command pumps events, and the idle check may
        // come meanwhile).
        queue_.enqueue(&server_,
                       [this, socket = QPointer<QLocalSocket>(socket), request = std::move(*frame),
                        record = connection.shared_from_this()] {
                           // The destructor decrements Waiting on every way out of the job,
                           // including a throw from carryOut or its early return.
                           const struct TDone {
                               TConnection& Connection;
                               ~TDone() { --Connection.Waiting; }
                           } done{*record};
                           carryOut(socket, request);
                       });
    }
    // Frames completed before the bad bytes have already been queued; only what follows them is
    // lost.
    if (decoder.failed()) return refuse(socket, connection);
    // A frame begins: from now on it is measured from its first bytes on.
    if (decoder.buffered() == 0) {
        // Nothing is unfinished, so no frame is being measured.
        connection.Progress.stop();
    } else if (!connection.Progress.isActive()) {
        connection.ReceivedSinceCheck = 0;
        connection.FrameBegun = std::chrono::steady_clock::now();
        connection.Progress.start();
    }
}

QString AnswerTooLongText(qsizetype bytes) {
    return QStringLiteral(
               "The result text (%1 bytes) is longer than an answer may be (%2 bytes): it was "
               "not sent back")
        .arg(bytes)
        .arg(kMaxPayload);
}

void TMessageEndpoint::carryOut(const QPointer<QLocalSocket>& socket,
                                const TMessageFrame& request) {
    // A deleted socket and a socket that is no longer connected both count as a sender that has
    // gone.
    const bool senderGone = !socket || socket->state() != QLocalSocket::ConnectedState;
    // With 4 or fewer requests waiting, a gone sender's request is still carried out, and only its
    // answer goes unsent.
    if (senderGone && queue_.waiting() > kLongQueue) {
        receiver_.requestFailed(
            QStringLiteral("A request was dropped: its sender has gone and %1 requests wait")
                .arg(queue_.waiting()));
        return;
    }
    TMessageReply reply;
    try {
        reply = dispatch(request);
    } catch (const std::exception& error) {
        // A throw leaves no partial reply: the answer becomes 0 with no text.
        reply = {};
        receiver_.requestFailed(QString::fromStdString(error.what()));
    }
    // The receiver may have pumped events while dispatching, so the socket is checked again before
    // the answer is written.
    if (!request.replyWanted || !socket || socket->state() != QLocalSocket::ConnectedState) return;
    TMessageFrame answer{TMessageKind::Reply, false, reply.result, reply.text.toUtf8()};
    if (answer.payload.size() > kMaxPayload) {
        // The caller learns that its command gave no whole answer, never an
        // empty success.
        const QString failure = AnswerTooLongText(answer.payload.size());
        receiver_.requestFailed(failure);
        answer = {TMessageKind::Reply, false, static_cast<int>(TStartOutcome::Failed),
                  failure.toUtf8()};
    }
    socket->write(encodeFrame(answer));
    // flush() pushes the bytes out now instead of leaving them for the event loop.
    socket->flush();
}

TMessageReply TMessageEndpoint::dispatch(const TMessageFrame& request) {
    switch (request.kind) {
        case TMessageKind::Arguments:
            return receiver_.arguments(request.wParam, request.payload);
        case TMessageKind::Synchronize:
            receiver_.synchronize();
            return {};
        case TMessageKind::Close:
            receiver_.close();
            return {};
        case TMessageKind::Show:
            return {receiver_.show(request.wParam) ? 1 : 0, {}};
        // readFrames() refuses reply frames, so this case only completes the switch, and the
        // request is answered with 0.
        case TMessageKind::Reply:
            break;
    }
    return {};
}
