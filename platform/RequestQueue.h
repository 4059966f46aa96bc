#pragma once
// Carries out requests one at a time on the thread that owns it (the GUI
// thread). A request runs from the event loop, never from inside enqueue(); a
// request that arrives while another is being carried out (the running one may
// pump events) waits until that one has returned, so no handler is ever entered
// twice. All message endpoints of a process share one queue, because their
// handlers reach the same engine.
//
// Work that is not a request can pump events too (a command of the user that
// parses a file, a modal box): the owner says through setReady() when a
// request may start, and while it may not, waiting requests are looked at
// again every RetryInterval.

#include <chrono>
#include <deque>
#include <functional>

#include <QObject>
#include <QPointer>

class TRequestQueue {
  public:
    static constexpr std::chrono::milliseconds RetryInterval{20};

    // Queues `job`; it is dropped unseen when `owner` is destroyed before its turn.
    void enqueue(const QObject* owner, std::function<void()> job);
    // `ready` answers whether a request may start now; without one it always may.
    void setReady(std::function<bool()> ready) { ready_ = std::move(ready); }
    // Requests waiting for their turn (not counting the one being carried out).
    int waiting() const { return static_cast<int>(pending_.size()); }
    // A request is being carried out.
    bool busy() const { return running_; }

  private:
    struct TPendingJob {
        QPointer<const QObject> owner;
        std::function<void()> job;
    };

    void schedule(std::chrono::milliseconds delay);
    void runPending();

    QObject scheduler_;  // the context of the queued call that starts runPending()
    std::deque<TPendingJob> pending_;
    std::function<bool()> ready_;
    bool running_ = false;
    bool scheduled_ = false;
};
