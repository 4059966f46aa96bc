// What one client can make a message endpoint hold: unfinished frames of all
// connections together, requests waiting per connection, silent connections,
// and requests of senders that have gone while many wait. The endpoint runs in
// this process; its clients are real local sockets.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/FrameDecoder.h"
#include "platform/MessageEndpoint.h"
#include "platform/MessageFrame.h"
#include "platform/RequestQueue.h"
#include "platform/WindowRegistry.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

const QString kClass = "TFrmMainWickam";

// Counts what reaches it and answers "echo" requests with their text.
class TCountingReceiver : public IMessageReceiver {
  public:
    TMessageReply arguments(qint64, const QByteArray& commandLine) override {
        ++Delivered;
        return {1, QString::fromUtf8(commandLine)};
    }
    void synchronize() override {}
    void close() override {}
    bool show(qint64) override { return false; }
    void requestFailed(const QString& message) override { Failures.append(message); }

    int Delivered = 0;
    QStringList Failures;
};

// Lets the endpoint work until `done` holds or 20 seconds have passed.
bool pumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void pumpFor(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::unique_ptr<QLocalSocket> connected() {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(TWindowRegistry::findWindow(kClass).value().socketPath);
    EXPECT_TRUE(socket->waitForConnected(5000));
    return socket;
}

bool closed(const QLocalSocket& socket) {
    return socket.state() == QLocalSocket::UnconnectedState;
}

// Sends `text` as a request that waits and returns the answer's text, pumping
// the endpoint's events meanwhile (it runs on this thread).
QString ask(const QString& text) {
    const auto socket = connected();
    socket->write(encodeFrame({TMessageKind::Arguments, true, 1, text.toUtf8()}));
    TFrameDecoder decoder;
    std::optional<TMessageFrame> answer;
    pumpUntil([&] {
        socket->flush();
        decoder.append(socket->readAll());
        if (!answer) answer = decoder.next();
        return answer.has_value() || closed(*socket);
    });
    return answer ? answer->text() : QString("(no answer)");
}

class EndpointLimits : public ::testing::Test {
  protected:
    TTempFolders Folders;
    TCountingReceiver Receiver;
    TRequestQueue Queue;
    TMessageEndpoint Endpoint{kClass, "title", Receiver, Queue};
};

TEST_F(EndpointLimits, ASilentConnectionIsClosedAndItsHalfFrameForgotten) {
    // Long enough that a busy machine reads the half frame before it.
    Endpoint.setIdleLimit(std::chrono::milliseconds(2000));
    const auto socket = connected();
    const QByteArray frame = encodeFrame({TMessageKind::Arguments, true, 1, "echo"});
    socket->write(frame.left(kFrameHeaderSize + 2));
    socket->flush();
    ASSERT_TRUE(pumpUntil([&] { return Endpoint.buffered() > 0; }));
    EXPECT_TRUE(pumpUntil([&] { return closed(*socket); })) << "the silent client was let go";
    EXPECT_EQ(Endpoint.buffered(), 0);
    EXPECT_EQ(Receiver.Delivered, 0);
}

TEST_F(EndpointLimits, AClientWaitingForItsAnswerIsNotIdle) {
    // Long enough that a busy machine reads the request before it.
    Endpoint.setIdleLimit(std::chrono::milliseconds(1000));
    // The request may not start for a while, as behind a long format.
    QDeadlineTimer busy(3000);
    Queue.setReady([&busy] { return busy.hasExpired(); });
    const auto socket = connected();
    socket->write(encodeFrame({TMessageKind::Arguments, true, 1, "late"}));
    socket->flush();
    // Cut off as idle while it waited, the client would get no answer.
    ASSERT_TRUE(pumpUntil([&] { return socket->bytesAvailable() > 0 || closed(*socket); }));
    EXPECT_GT(socket->bytesAvailable(), 0) << "the answer came";
    EXPECT_EQ(Receiver.Delivered, 1);
}

TEST_F(EndpointLimits, UnfinishedFramesOfAllClientsStayBelowTheTotal) {
    // Each client announces the largest payload and sends all of it but a byte.
    QByteArray header = encodeFrame({TMessageKind::Arguments, true, 1, {}});
    header.replace(20, 4, littleEndian<quint32>(kMaxPayload));
    const QByteArray almost = header + QByteArray(kMaxPayload - 1, 'x');
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    qsizetype largest = 0;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(connected());
        clients.back()->write(almost);
        pumpUntil([&] {
            clients.back()->flush();
            largest = std::max(largest, Endpoint.buffered());
            return clients.back()->bytesToWrite() == 0 || closed(*clients.back());
        });
    }
    pumpFor(500);  // the last bytes arrive
    largest = std::max(largest, Endpoint.buffered());
    EXPECT_LE(largest, TMessageEndpoint::kMaxBufferedTotal);
    int refused = 0;
    for (const auto& client : clients)
        refused += closed(*client) ? 1 : 0;
    EXPECT_GE(refused, 8 - int(TMessageEndpoint::kMaxBufferedTotal / almost.size()));
    clients.clear();
    EXPECT_TRUE(pumpUntil([&] { return Endpoint.buffered() == 0; }));
    EXPECT_EQ(ask("still here"), "still here");
}

TEST_F(EndpointLimits, AFloodingClientIsCutOffAndItsGoneRequestsAreDroppedWhileManyWait) {
    bool open = false;
    Queue.setReady([&open] { return open; });
    const auto socket = connected();
    const int sent = TMessageEndpoint::kMaxWaitingPerConnection + 8;
    for (int i = 0; i < sent; ++i)
        socket->write(encodeFrame({TMessageKind::Arguments, false, 1, "fire and forget"}));
    socket->flush();
    EXPECT_TRUE(pumpUntil([&] { return closed(*socket); })) << "the flood closed the connection";
    EXPECT_EQ(Queue.waiting(), TMessageEndpoint::kMaxWaitingPerConnection);
    open = true;
    ASSERT_TRUE(pumpUntil([&] { return Queue.waiting() == 0 && !Queue.busy(); }));
    // The sender is gone: while more than kLongQueue wait behind a request it
    // is dropped; the last ones are carried out.
    EXPECT_EQ(Receiver.Delivered, TMessageEndpoint::kLongQueue + 1);
    EXPECT_EQ(Receiver.Failures.size(),
              TMessageEndpoint::kMaxWaitingPerConnection - TMessageEndpoint::kLongQueue - 1);
}

}  // namespace
