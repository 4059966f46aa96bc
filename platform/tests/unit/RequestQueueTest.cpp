/*
 * Tests for TRequestQueue that drive a real Qt event loop. Requests are enqueued with an owner
 * object, and drain() spins the loop until the queue shows nothing waiting and nothing busy. The
 * tests check three things: a request enqueued while another runs and pumps events starts only
 * after the first ends; a readiness callback that holds requests back is asked again until it
 * allows them; and requests whose owner is destroyed before they start are dropped.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/RequestQueue.h"

namespace {

// Runs the event loop until `queue` has nothing left to do.
void drain(const TRequestQueue& queue) {
    QEventLoop loop;
    QTimer poll;
    // A 1 ms timer re-checks the queue, and the loop quits only once nothing waits and nothing
    // runs, so a test whose queue never empties hangs here.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (queue.waiting() == 0 && !queue.busy()) loop.quit();
    });
    poll.start(1);
    loop.exec();
}

TEST(RequestQueue, ARequestArrivingWhileOneRunsWaitsForItsEnd) {
    TRequestQueue queue;
    QObject owner;
    std::vector<std::string> log;
    queue.enqueue(&owner, [&] {
        log.push_back("first begins");
        // The running request pumps events, as a long command does; the second
        // request arrives meanwhile and must not be carried out in here.
        queue.enqueue(&owner, [&] { log.push_back("second"); });
        // A nested 20 ms loop lets queued events run while the first request is still inside it;
        // the expected log order shows the second request did not start during this loop.
        QEventLoop pump;
        QTimer::singleShot(20, &pump, &QEventLoop::quit);
        pump.exec();
        log.push_back("first ends");
    });
    EXPECT_TRUE(log.empty()) << "enqueue never runs a request itself";
    drain(queue);
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

TEST(RequestQueue, ARequestWaitsWhileTheOwnerSaysItMayNotStart) {
    TRequestQueue queue;
    QObject owner;
    bool mayStart = false;
    int polls = 0;
    queue.setReady([&] {
        ++polls;
        return mayStart;
    });
    bool ran = false;
    queue.enqueue(&owner, [&] { ran = true; });
    QEventLoop loop;
    // Five retry intervals give the queue time to ask the ready callback more than once, which the
    // polls check below relies on.
    QTimer::singleShot(5 * TRequestQueue::RetryInterval, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(ran);
    EXPECT_GT(polls, 1) << "the waiting request is looked at again";
    mayStart = true;
    drain(queue);
    EXPECT_TRUE(ran);
}

TEST(RequestQueue, RequestsOfAnOwnerThatIsGoneAreDropped) {
    TRequestQueue queue;
    QObject staying;
    auto leaving = std::make_unique<QObject>();
    std::vector<std::string> log;
    queue.enqueue(leaving.get(), [&] { log.push_back("leaving"); });
    queue.enqueue(&staying, [&] { log.push_back("staying"); });
    // The owner is destroyed after its request is queued but before any loop runs, so drain() must
    // skip that request.
    leaving.reset();
    drain(queue);
    EXPECT_EQ(log, std::vector<std::string>{"staying"});
}

}  // namespace
