// A request of another process never runs inside a modal box of the normal
// instance, nor inside a parse that lets events through: it waits in the queue
// until the box is closed or the parse is over, then runs.

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/MessageClient.h"
#include "platform/MessageEndpoint.h"
#include "platform/RequestQueue.h"
#include "platform/WindowRegistry.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WickamApplication.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBoundMilliseconds = 30000;  // reached only when the test already failed

// Lets events through, as a modal box's own event loop does, until `done` or the bound.
template <typename Done>
void letEventsThroughUntil(Done done) {
    const QDeadlineTimer deadline(kBoundMilliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool isReady(const std::future<TSendOutcome>& answer) {
    return answer.valid() && answer.wait_for(0s) == std::future_status::ready;
}

// A normal instance's main window answering requests as at start-up, in a
// runtime folder (where windows are published) of its own.
class RequestWhileBusy : public ::testing::Test {
  protected:
    RequestWhileBusy() : oldRuntime_(qgetenv("WK_RUNTIME_DIR")) {
        qputenv("WK_RUNTIME_DIR", (folder_.path() + "/run").toLocal8Bit());
        queue.setReady(&TWickamApplication::AtOutermostEvent);
        window.Listen(queue);
    }
    ~RequestWhileBusy() override { qputenv("WK_RUNTIME_DIR", oldRuntime_); }

    // Sends "-h" from another thread, as another process would.
    static std::future<TSendOutcome> sendHelpRequest() {
        return std::async(std::launch::async, [] {
            const std::optional<TWindowInfo> target =
                TWindowRegistry::findWindow("TFrmMainWickamNormal");
            if (!target) return TSendOutcome{};
            return TMessageClient::sendMessage(*target, TMessageKind::Arguments, 1, "wickam -h",
                                               QDeadlineTimer(kBoundMilliseconds));
        });
    }
    // The request's own box, which shows that it ran.
    bool requestRan() const {
        for (const TScriptedDialogs::TShown& box : dialogs.shown())
            if (box.caption == "Commandline Parameters") return true;
        return false;
    }
    // A unit of many routines: the parse lets events through after each.
    QString writeUnit() const {
        QByteArray unit = "unit busy;\ninterface\nimplementation\n";
        for (int routine = 0; routine < 50; ++routine)
            unit += "procedure P" + QByteArray::number(routine) + ";\nbegin\nend;\n";
        QFile file(folder_.filePath("busy.pas"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unit + "end.\n");
        return file.fileName();
    }

  private:
    QTemporaryDir folder_;
    QByteArray oldRuntime_;

  protected:
    TScriptedDialogs dialogs;
    TFrmMainWickamNormal window;
    TRequestQueue queue;
};

TEST_F(RequestWhileBusy, ARequestWaitsUntilTheBoxIsClosedThenRuns) {
    std::future<TSendOutcome> answer;
    bool arrivedWhileOpen = false;
    bool ranWhileOpen = true;
    dialogs.answerQuestion(false);
    dialogs.whileOpen([&] {
        if (answer.valid()) return;  // the box of the request itself
        answer = sendHelpRequest();
        letEventsThroughUntil([&] { return queue.waiting() > 0 || requestRan(); });
        arrivedWhileOpen = queue.waiting() > 0;
        // The box stays open a while longer; the request must go on waiting.
        QEventLoop box;
        QTimer::singleShot(200ms, &box, &QEventLoop::quit);
        box.exec();
        ranWhileOpen = requestRan() || isReady(answer);
    });

    // The user's command runs from the event loop, as a menu command does.
    QTimer::singleShot(0, &window, [] { Dialogs().question(nullptr, "Box", "Still open?"); });
    letEventsThroughUntil([&] { return isReady(answer); });

    EXPECT_TRUE(arrivedWhileOpen);
    EXPECT_FALSE(ranWhileOpen);
    ASSERT_TRUE(isReady(answer));
    EXPECT_EQ(answer.get().delivery, TDelivery::Answered);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Box");
    EXPECT_TRUE(requestRan()) << "after the box was closed";
}

TEST_F(RequestWhileBusy, ARequestThatArrivesDuringAParseRunsAfterIt) {
    const QString unit = writeUnit();
    std::future<TSendOutcome> answer;
    bool arrivedDuringParse = false;
    bool ranDuringParse = true;
    std::string formatted = "not run";
    // The user's command runs from the event loop, as a menu command does.
    QTimer::singleShot(0, &window, [&] {
        answer = sendHelpRequest();
        // The request is on its way before the parse begins; the parse's
        // progress steps let its arrival through.
        std::this_thread::sleep_for(300ms);
        formatted = window.FormatFileInPlace(unit.toStdString());
        arrivedDuringParse = queue.waiting() > 0;
        ranDuringParse = requestRan() || isReady(answer);
    });
    letEventsThroughUntil([&] { return isReady(answer); });

    EXPECT_EQ(formatted, "");
    EXPECT_TRUE(arrivedDuringParse);
    EXPECT_FALSE(ranDuringParse);
    ASSERT_TRUE(isReady(answer));
    EXPECT_EQ(answer.get().delivery, TDelivery::Answered);
    EXPECT_TRUE(requestRan()) << "after the parse";
}

}  // namespace
