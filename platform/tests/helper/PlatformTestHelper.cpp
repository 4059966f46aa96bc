// A second process for the platform's integration tests. Modes:
//   hold <lock name>          takes the lock, prints "taken", "held" or "failed <why>";
//                             keeps a taken lock until its standard input ends
//   serve <class>...          one endpoint per window class, titled "<class> title";
//                             prints "ready" once all are published
//   send <class|socket> <text> sends "WM_ARGUMENTS" with <text> to the window of that
//                             class (or to that socket path) and prints the delivery,
//                             the result and, on the next line, the reply text
//
// The served windows understand these command lines ("WM_ARGUMENTS"):
//   echo ...     answers 1 and "<class>|" followed by the whole command line
//   title [text] publishes the rest of the line as the window's title
//   count        answers the number of requests delivered before it (other than "count")
//   slow         pumps events; the first one pumps until another request waits
//                its turn; answers "overlap=<n> waited=<0|1>"
//   die          the process kills itself while the sender waits
//   linger       pumps events for half a second (as a modal box would), then answers
// "show" answers 1 for window id 0 and for kReportedWindowId; "WM_WKSYNCHRONIZE"
// prints "synchronize <class>"; "WM_CLOSE" quits.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/InstanceGuard.h"
#include "platform/MessageClient.h"
#include "platform/MessageEndpoint.h"
#include "platform/RequestQueue.h"
#include "platform/WindowRegistry.h"

namespace {

constexpr qint64 kReportedWindowId = 42;

void printLine(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

int hold(const QString& name) {
    TInstanceGuard guard(name);
    switch (guard.tryTake()) {
        case TGuardResult::Taken:
            printLine("taken");
            for (std::string ignored; std::getline(std::cin, ignored);) {
            }
            return 0;
        case TGuardResult::HeldElsewhere:
            printLine("held");
            return 1;
        case TGuardResult::Failed:
            printLine("failed " + guard.errorText());
            return 2;
    }
    return 2;
}

// What every served window of this process shares: the one request queue and
// the checks of the "slow" requests.
struct TServedState {
    TRequestQueue queue;
    int delivered = 0;
    bool insideSlow = false;
    bool firstSlow = true;
    int overlaps = 0;
};

class TServedWindow : public IMessageReceiver {
  public:
    TServedWindow(const QString& className, TServedState& state)
        : className_(className),
          state_(state),
          endpoint_(className, className + " title", *this, state.queue) {}

    TMessageReply arguments(qint64, const QByteArray& bytes) override {
        const QString commandLine = QString::fromUtf8(bytes);
        const QString command = commandLine.section(' ', 0, 0);
        if (command == "count") return {state_.delivered, {}};
        ++state_.delivered;
        if (command == "echo") return {1, className_ + "|" + commandLine};
        if (command == "title") endpoint_.setTitle(commandLine.section(' ', 1));
        if (command == "slow") return slow();
        if (command == "die") std::raise(SIGKILL);
        if (command == "linger") linger();
        return {1, {}};
    }
    void synchronize() override {
        ++state_.delivered;
        printLine("synchronize " + className_);
    }
    void close() override {
        ++state_.delivered;
        QCoreApplication::quit();
    }
    bool show(qint64 windowId) override {
        ++state_.delivered;
        return windowId == 0 || windowId == kReportedWindowId;
    }
    void requestFailed(const QString& message) override {
        std::cerr << message.toStdString() << std::endl;
    }

  private:
    static void linger() {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }

    TMessageReply slow() {
        if (state_.insideSlow) ++state_.overlaps;
        state_.insideSlow = true;
        bool waited = false;
        if (state_.firstSlow) {
            state_.firstSlow = false;
            const QDeadlineTimer deadline(20000);
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (state_.queue.waiting() > 0 || deadline.hasExpired()) loop.quit();
            });
            poll.start(5);
            loop.exec();
            waited = state_.queue.waiting() > 0;
        }
        state_.insideSlow = false;
        return {0, QStringLiteral("overlap=%1 waited=%2").arg(state_.overlaps).arg(waited)};
    }

    QString className_;
    TServedState& state_;
    TMessageEndpoint endpoint_;
};

int serve(QCoreApplication& app, const QStringList& classNames) {
    TServedState state;
    std::vector<std::unique_ptr<TServedWindow>> windows;
    for (const QString& className : classNames)
        windows.push_back(std::make_unique<TServedWindow>(className, state));
    printLine("ready");
    return app.exec();
}

QString deliveryName(TDelivery delivery) {
    switch (delivery) {
        case TDelivery::Answered:
            return "Answered";
        case TDelivery::Posted:
            return "Posted";
        case TDelivery::NoAnswer:
            return "NoAnswer";
        case TDelivery::NotDelivered:
            return "NotDelivered";
    }
    return {};
}

int send(const QString& target, const QString& text) {
    std::optional<TWindowInfo> window =
        target.contains('/') ? TWindowInfo{{}, {}, target} : TWindowRegistry::findWindow(target);
    if (!window) {
        printLine("NotFound");
        return 1;
    }
    const TSendOutcome outcome =
        TMessageClient::sendMessage(*window, TMessageKind::Arguments, 1, text);
    printLine(
        QStringLiteral("%1 %2").arg(deliveryName(outcome.delivery)).arg(outcome.reply.result));
    printLine(outcome.reply.text);
    if (!outcome.error.isEmpty()) std::cerr << outcome.error.toStdString() << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == "hold" && args.size() == 2) return hold(args[1]);
    if (mode == "serve" && args.size() >= 2) return serve(app, args.mid(1));
    if (mode == "send" && args.size() == 3) return send(args[1], args[2]);
    std::cerr << "usage: hold NAME | serve CLASS... | send CLASS|SOCKET TEXT" << std::endl;
    return 64;
}
