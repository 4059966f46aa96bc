/*
 * Each call opens its own local socket to the window's published path and writes one encoded
 * frame; sendMessage then reads frames until the reply arrives. deliver() does the connecting and
 * writing that both calls share. awaitReply() feeds whatever the socket holds into a TFrameDecoder
 * and turns each way the wait can end into a TSendOutcome with its error text.
 */
#include "platform/MessageClient.h"

#include <QLocalSocket>

#include "platform/FrameDecoder.h"

namespace {

// Connecting to a live local socket is immediate; this bound only matters when
// the receiver's queue of unaccepted connections is full.
constexpr int kConnectMilliseconds = 5000;

TSendOutcome failure(TDelivery delivery, const QString& error) {
    return {delivery, {}, error};
}

// Connects and writes the whole request; an error text when that failed.
QString deliver(QLocalSocket& socket, const TWindowInfo& window, const TMessageFrame& request) {
    // The size is checked before connecting, so an oversized text never reaches the receiver,
    // whose decoder would refuse it at the header.
    if (request.payload.size() > kMaxPayload)
        return QStringLiteral("The message text is longer than %1 bytes").arg(kMaxPayload);
    socket.connectToServer(window.socketPath);
    if (!socket.waitForConnected(kConnectMilliseconds))
        return "Cannot reach the window " + window.className + ": " + socket.errorString();
    socket.write(encodeFrame(request));
    // Waits without a time limit until the socket has taken the whole frame; a failed wait ends
    // with the socket's error text.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(-1))
            return "Cannot write to the window " + window.className + ": " + socket.errorString();
    }
    return {};
}

TSendOutcome awaitReply(QLocalSocket& socket, const QDeadlineTimer& deadline) {
    TFrameDecoder decoder;
    for (;;) {
        // The read comes before any wait, so bytes that are already there are decoded at once.
        decoder.append(socket.readAll());
        if (std::optional<TMessageFrame> frame = decoder.next()) {
            if (frame->kind != TMessageKind::Reply)
                return failure(TDelivery::NoAnswer, "The window answered with a request");
            // Only the first complete frame is used; any bytes after it are dropped along with the
            // socket.
            return {TDelivery::Answered, {frame->wParam, frame->text()}, {}};
        }
        if (decoder.failed())
            return failure(TDelivery::NoAnswer, "The window's reply is malformed");
        if (deadline.hasExpired())
            return failure(TDelivery::NoAnswer, "The window did not answer in time");
        // A failed wait ends the call only when nothing is left to read and the socket is no
        // longer connected; otherwise the loop reads again. With the Forever deadline
        // remainingTime() is -1, which makes the wait unlimited.
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
            socket.bytesAvailable() == 0 && socket.state() != QLocalSocket::ConnectedState)
            return failure(TDelivery::NoAnswer, "The window closed without answering");
    }
}

}  // namespace

TSendOutcome TMessageClient::sendMessage(const TWindowInfo& window, TMessageKind kind,
                                         qint64 wParam, const QString& text,
                                         const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    const QString error = deliver(socket, window, {kind, true, wParam, text.toUtf8()});
    if (!error.isEmpty()) return failure(TDelivery::NotDelivered, error);
    return awaitReply(socket, deadline);
}

TSendOutcome TMessageClient::postMessage(const TWindowInfo& window, TMessageKind kind,
                                         qint64 wParam, const QString& text) {
    QLocalSocket socket;
    const QString error = deliver(socket, window, {kind, false, wParam, text.toUtf8()});
    if (!error.isEmpty()) return failure(TDelivery::NotDelivered, error);
    socket.disconnectFromServer();
    return {TDelivery::Posted, {}, {}};
}
