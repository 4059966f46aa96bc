/*
 * Tests the message protocol between this process as client and helper processes in "serve" mode.
 * The helpers' windows are found by class name, then requests of each kind are sent, or posted,
 * and their replies and delivery outcomes checked. The tests also cover the removal of an ended
 * window's files, one-at-a-time handling of concurrent requests, refusal of malformed frames, an
 * endpoint that keeps serving after a sender leaves, and the dropping of a peer running under
 * another user id.
 */
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include "platform/MessageClient.h"
#include "platform/MessageFrame.h"
#include "platform/WindowRegistry.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

const QString kServer = "TFrmMainWickam";
const QString kNormal = "TFrmMainWickamNormal";
const QString kMonitor = "TFrmMonitorBrindlewick";

// The helper serving `classNames`, ready to be found.
class TServer : public THelperProcess {
  public:
    explicit TServer(const QStringList& classNames)
        : THelperProcess(QStringList{"serve"} + classNames) {
        // The helper prints "ready" only after all its windows are published, so findWindow sees
        // them from here on.
        EXPECT_EQ(readLine(), "ready");
    }
};

TWindowInfo found(const QString& className) {
    const std::optional<TWindowInfo> window = TWindowRegistry::findWindow(className);
    EXPECT_TRUE(window) << className.toStdString();
    // A missing window gives an empty TWindowInfo, so the test goes on and its sends fail instead
    // of throwing.
    return window.value_or(TWindowInfo{});
}

TSendOutcome send(const QString& className, const QString& commandLine) {
    return TMessageClient::sendMessage(found(className), TMessageKind::Arguments, 1, commandLine);
}

qint64 deliveredCount(const QString& className) {
    // "count" answers the number of requests delivered before it and is not counted itself.
    const TSendOutcome outcome = send(className, "count");
    EXPECT_EQ(outcome.delivery, TDelivery::Answered);
    return outcome.reply.result;
}

TEST(MessageProtocol, ALongCommandLineArrivesWholeAndTheResultTextComesBack) {
    TTempFolders folders;
    TServer server({kServer});
    // 10 * 1024 characters of U+00E4, two UTF-8 bytes each, make a payload of over 20 KiB; the
    // reply is the class, "|", then the whole line.
    const QString commandLine = "echo " + QString(10 * 1024, QChar(0x00e4));
    const TSendOutcome outcome = send(kServer, commandLine);
    EXPECT_EQ(outcome.delivery, TDelivery::Answered) << outcome.error.toStdString();
    EXPECT_EQ(outcome.reply.result, 1);
    EXPECT_EQ(outcome.reply.text, kServer + "|" + commandLine);
}

TEST(MessageProtocol, FindWindowSeesTheTitleButNoWindowOfAnEndedProcess) {
    TTempFolders folders;
    TServer normal({kNormal});
    EXPECT_EQ(found(kNormal).title, kNormal + " title");
    EXPECT_FALSE(TWindowRegistry::findWindow(kServer)) << "another class is not found";

    // "title" with nothing after it publishes an empty title; the window is still found, with
    // title "".
    ASSERT_EQ(send(kNormal, "title").delivery, TDelivery::Answered);
    const std::optional<TWindowInfo> untitled = TWindowRegistry::findWindow(kNormal);
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->title, "");

    normal.kill();
    // The killed helper's lock is free, so the window counts as gone and findWindow removes its
    // files, leaving the folder empty.
    EXPECT_FALSE(TWindowRegistry::findWindow(kNormal));
    EXPECT_EQ(QDir(folders.runtimeDir())
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{})
        << "the ended window's files are cleaned up";
}

TEST(MessageProtocol, AReceiverThatDiesMidRequestAnswersZero) {
    TTempFolders folders;
    TServer server({kServer});
    // The helper raises SIGKILL while the sender waits, so the reply stays empty, with result 0.
    const TSendOutcome outcome = send(kServer, "die");
    EXPECT_EQ(outcome.delivery, TDelivery::NoAnswer);
    EXPECT_EQ(outcome.reply.result, 0);
    EXPECT_EQ(outcome.reply.text, "");
    EXPECT_EQ(server.finish(), -1);
}

TEST(MessageProtocol, AWindowThatCannotBeReachedIsReportedUndelivered) {
    TTempFolders folders;
    // A socket path in the test root on which nothing listens.
    const TWindowInfo missing{kServer, "title", folders.root() + "/nobody.sock"};
    const TSendOutcome outcome =
        TMessageClient::sendMessage(missing, TMessageKind::Arguments, 1, "echo");
    EXPECT_EQ(outcome.delivery, TDelivery::NotDelivered);
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST(MessageProtocol, EachWindowClassReceivesOnlyItsOwnRequests) {
    TTempFolders folders;
    // One process serves two classes, and both windows share one delivered count.
    TServer serverInstance({kServer, kMonitor});
    TServer normalInstance({kNormal});
    for (const QString& className : {kServer, kMonitor, kNormal}) {
        SCOPED_TRACE(className.toStdString());
        EXPECT_EQ(send(className, "echo").reply.text, className + "|echo");
    }
    // The echoes to kServer and kMonitor each added one to the shared count, giving 2; the
    // separate kNormal process counted only its own.
    EXPECT_EQ(deliveredCount(kMonitor), 2) << "one process counts both of its windows";
    EXPECT_EQ(deliveredCount(kNormal), 1);
}

TEST(MessageProtocol, SynchronizeShowAndCloseReachTheirHandlers) {
    TTempFolders folders;
    TServer server({kServer, kMonitor});
    const TSendOutcome posted =
        TMessageClient::postMessage(found(kServer), TMessageKind::Synchronize, 0);
    EXPECT_EQ(posted.delivery, TDelivery::Posted);
    EXPECT_EQ(server.readLine(), "synchronize " + kServer);

    const struct {
        qint64 windowId;
        qint64 answer;
    } shows[] = {{0, 1}, {42, 1}, {7, 0}};
    for (const auto& show : shows) {
        SCOPED_TRACE(show.windowId);
        const TSendOutcome outcome =
            TMessageClient::sendMessage(found(kServer), TMessageKind::Show, show.windowId);
        EXPECT_EQ(outcome.delivery, TDelivery::Answered);
        EXPECT_EQ(outcome.reply.result, show.answer);
    }

    const TSendOutcome closed =
        TMessageClient::sendMessage(found(kMonitor), TMessageKind::Close, 0);
    EXPECT_EQ(closed.delivery, TDelivery::Answered);
    EXPECT_EQ(server.finish(), 0);
}

TEST(MessageProtocol, ConcurrentRequestsAreCarriedOutOneAtATime) {
    TTempFolders folders;
    TServer server({kServer});
    // Both senders run at once; the first "slow" pumps events until the other request is waiting,
    // then answers 0 with its observations.
    THelperProcess first({"send", kServer, "slow"});
    THelperProcess second({"send", kServer, "slow"});
    QStringList replies;
    for (THelperProcess* sender : {&first, &second}) {
        EXPECT_EQ(sender->readLine(), "Answered 0");
        replies << sender->readLine();
    }
    // Either sender may be served first, so the replies are compared in sorted order.
    replies.sort();
    // The one carried out first saw the other wait for its turn; neither ran
    // inside the other.
    EXPECT_EQ(replies, (QStringList{"overlap=0 waited=0", "overlap=0 waited=1"}));
}

TEST(MessageProtocol, BadFramesAreRefusedAndTheEndpointKeepsServing) {
    TTempFolders folders;
    TServer server({kServer});
    const QByteArray valid = encodeFrame({TMessageKind::Arguments, true, 1, "echo"});
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"not a frame", "echo\n"},
        {"payload over the limit",
         patchedHeader(valid, 20, littleEndian<quint32>(kMaxPayload + 1))},
        {"unknown kind", patchedHeader(valid, 6, littleEndian<quint16>(9)) + "echo"},
        {"a reply sent as a request", encodeFrame({TMessageKind::Reply, true, 1, "echo"})},
    };
    // Each bad frame goes on a fresh connection, which must be closed with nothing sent back.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        QLocalSocket socket;
        socket.connectToServer(found(kServer).socketPath);
        ASSERT_TRUE(socket.waitForConnected(60000));
        socket.write(c.bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(60000));
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState ||
                    socket.waitForDisconnected(60000));
        EXPECT_EQ(socket.readAll(), QByteArray()) << "no reply";
    }
    EXPECT_EQ(deliveredCount(kServer), 0) << "nothing of a refused frame was delivered";
    // After the refused frames, a valid request on a new connection is still answered.
    EXPECT_EQ(send(kServer, "echo").reply.text, kServer + "|echo");
}

TEST(MessageProtocol, ASenderThatLeavesWhileTheRequestPumpsEventsIsNotAnswered) {
    TTempFolders folders;
    TServer server({kServer});
    {
        QLocalSocket socket;
        socket.connectToServer(found(kServer).socketPath);
        ASSERT_TRUE(socket.waitForConnected(60000));
        // "linger" pumps events for half a second before answering, so the abort comes before the
        // answer.
        socket.write(encodeFrame({TMessageKind::Arguments, true, 1, "linger"}));
        ASSERT_TRUE(socket.waitForBytesWritten(60000));
        // Gone before the answer, as a second start that stopped waiting.
        socket.abort();
    }
    EXPECT_EQ(send(kServer, "echo").reply.text, kServer + "|echo") << "the endpoint lives on";
    // Count 2: the abandoned "linger" and the "echo" were both delivered, so the gone sender's
    // request still ran.
    EXPECT_EQ(deliveredCount(kServer), 2);
}

TEST(MessageProtocol, ProcessesOfOtherUsersAreDropped) {
    // Only root can switch the sender to another user id.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a sender under another user id";
    TTempFolders folders;
    TServer server({kServer});
    const QString socketPath = found(kServer).socketPath;
    // Open the way past the file modes, so that only the check of the peer's
    // user id stands between the stranger and the window.
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& folder : {folders.root(), folders.runtimeDir()})
        QFile::setPermissions(folder, privateFolder | QFile::ExeOther);
    QFile::setPermissions(socketPath, QFile::Permissions(0x7777));
    const THelperRun stranger = runHelper({"send", socketPath, "echo"}, [] {
        // In the helper before it runs, the group and user are switched; on failure it exits with
        // 70, so the exit-code check fails.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(70);
    });
    // The private modes are restored once the stranger has finished.
    for (const QString& folder : {folders.root(), folders.runtimeDir()})
        QFile::setPermissions(folder, privateFolder);
    EXPECT_EQ(stranger.exitCode, 0);
    // Dropped at once: the stranger finds the connection closed while writing or
    // while waiting for the answer, depending on who is quicker.
    const QString outcome = stranger.output.section('\n', 0, 0);
    EXPECT_TRUE(outcome == "NoAnswer 0" || outcome == "NotDelivered 0") << outcome.toStdString();
    // Nothing of the stranger's request reached the receiver.
    EXPECT_EQ(deliveredCount(kServer), 0);
}

}  // namespace
