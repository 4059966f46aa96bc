#include "RequestQueue.h"

#include <utility>

#include <QTimer>

void TRequestQueue::enqueue(const QObject* owner, std::function<void()> job) {
    pending_.push_back({owner, std::move(job)});
    if (running_ || scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, &scheduler_, [this] {
        scheduled_ = false;
        runPending();
    });
}

void TRequestQueue::runPending() {
    if (running_) return;
    running_ = true;
    // Reset even when a job throws, or the queue would stay blocked for good.
    struct TRunningReset {
        bool& running;
        ~TRunningReset() { running = false; }
    } reset{running_};
    while (!pending_.empty()) {
        TPendingJob next = std::move(pending_.front());
        pending_.pop_front();
        if (next.owner) next.job();
    }
}
