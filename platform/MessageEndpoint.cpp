#include "MessageEndpoint.h"

#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <memory>

#include <QLocalSocket>
#include <QPointer>

#include "FrameDecoder.h"
#include "PlatformError.h"
#include "RequestQueue.h"

namespace {

bool peerIsSameUser(qintptr fd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

void refuse(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

TMessageEndpoint::TMessageEndpoint(const QString& className, const QString& title,
                                   IMessageReceiver& receiver, TRequestQueue& queue)
    : receiver_(receiver), queue_(queue), entry_(className, title) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(entry_.socketPath()))
        throw TPlatformError("Cannot listen on " + entry_.socketPath() + ": " +
                             server_.errorString());
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection())
            accept(socket);
    });
    entry_.publish();
}

void TMessageEndpoint::setTitle(const QString& title) {
    entry_.setTitle(title);
}

void TMessageEndpoint::accept(QLocalSocket* socket) {
    if (!peerIsSameUser(socket->socketDescriptor())) return refuse(socket);
    auto decoder = std::make_shared<TFrameDecoder>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [this, socket, decoder] { readFrames(socket, *decoder); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes may have arrived with the connection itself.
    if (socket->bytesAvailable() > 0) readFrames(socket, *decoder);
}

void TMessageEndpoint::readFrames(QLocalSocket* socket, TFrameDecoder& decoder) {
    decoder.append(socket->readAll());
    while (std::optional<TMessageFrame> frame = decoder.next()) {
        if (frame->kind == TMessageKind::Reply) return refuse(socket);
        queue_.enqueue(&server_, [this, socket = QPointer<QLocalSocket>(socket),
                                  request = std::move(*frame)] { carryOut(socket, request); });
    }
    if (decoder.failed()) refuse(socket);
}

void TMessageEndpoint::carryOut(const QPointer<QLocalSocket>& socket,
                                const TMessageFrame& request) {
    TMessageReply reply;
    try {
        reply = dispatch(request);
    } catch (const std::exception& error) {
        reply = {};
        receiver_.requestFailed(QString::fromStdString(error.what()));
    }
    if (!request.replyWanted || !socket || socket->state() != QLocalSocket::ConnectedState) return;
    TMessageFrame answer{TMessageKind::Reply, false, reply.result, reply.text.toUtf8()};
    if (answer.payload.size() > kMaxPayload) {
        receiver_.requestFailed("The result text is too long to be sent back");
        answer = {TMessageKind::Reply, false, 0, {}};
    }
    socket->write(encodeFrame(answer));
    socket->flush();
}

TMessageReply TMessageEndpoint::dispatch(const TMessageFrame& request) {
    switch (request.kind) {
        case TMessageKind::Arguments:
            return receiver_.arguments(request.wParam, request.text());
        case TMessageKind::Synchronize:
            receiver_.synchronize();
            return {};
        case TMessageKind::Close:
            receiver_.close();
            return {};
        case TMessageKind::Show:
            return {receiver_.show(request.wParam) ? 1 : 0, {}};
        case TMessageKind::Reply:
            break;
    }
    return {};
}
