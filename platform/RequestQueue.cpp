#include "platform/RequestQueue.h"

#include <utility>

#include <QTimer>

void TRequestQueue::enqueue(const QObject* owner, std::function<void()> job) {
    pending_.push_back({owner, std::move(job)});
    if (!running_) schedule(std::chrono::milliseconds::zero());
}

void TRequestQueue::schedule(std::chrono::milliseconds delay) {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(delay, &scheduler_, [this] {
        scheduled_ = false;
        runPending();
    });
}

void TRequestQueue::runPending() {
    if (running_ || pending_.empty()) return;
    if (ready_ && !ready_()) return schedule(RetryInterval);
    running_ = true;
    // Reset even when a job throws, or the queue would stay blocked for good;
    // the requests behind a job that threw get their turn later.
    struct TRunningReset {
        TRequestQueue& queue;
        ~TRunningReset() {
            queue.running_ = false;
            if (!queue.pending_.empty()) queue.schedule(std::chrono::milliseconds::zero());
        }
    } reset{*this};
    while (!pending_.empty()) {
        TPendingJob next = std::move(pending_.front());
        pending_.pop_front();
        if (next.owner) next.job();
    }
}
