/*
 * Runs queued work on threads that each loop in Serve. A thread idle for kLinger marks itself
 * ended and is joined by a later Run or the destructor. mutex_ guards the queue, the list and the
 * counters, and is released while work runs.
 */
#include "engine/runtime/Workers.h"

#include <chrono>
#include <vector>

namespace engine {

namespace {
// Long enough to serve a job per camera picture on one thread.
constexpr std::chrono::milliseconds kLinger{250};
}  // namespace

Workers::~Workers() {
    std::vector<std::stop_source> running;
    {
        std::lock_guard lock(mutex_);
        // Once this is set Run leaves threads_ alone, so the list can be walked unlocked below.
        closing_ = true;
        for (auto& t : threads_) running.push_back(t.running);
    }
    wake_.notify_all();
    for (auto& stop : running) stop.request_stop();  // unlocked: this runs the work's callbacks
    for (auto& t : threads_) t.thread.join();
}

Job Workers::Run(Work work) {
    std::stop_source stop;
    std::lock_guard lock(mutex_);
    if (closing_) return {};
    threads_.remove_if([](Thread& t) {
        // Joining under the lock cannot deadlock, since a thread sets ended as its last act under
        // this mutex.
        if (t.ended) t.thread.join();
        return t.ended;
    });
    // Queued work already claims idle threads: with one idle and one queued, the next job needs a
    // new thread.
    if (queue_.size() >= idle_ && threads_.size() < maxThreads_) {
        std::list<Thread> started(1);  // joins the list only once it really runs
        started.front().thread = std::thread(&Workers::Serve, this, std::ref(started.front()));
        threads_.splice(threads_.end(), started);
    }
    queue_.push_back({std::move(work), stop});
    wake_.notify_one();
    return Job(stop);
}

void Workers::Serve(Thread& self) {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait_for(lock, kLinger, [this] { return closing_ || !queue_.empty(); });
        --idle_;
        if (closing_ || queue_.empty()) break;
        {
            // Destroyed before the lock is taken again, so captured objects are released without
            // holding mutex_.
            Queued next = std::move(queue_.front());
            queue_.pop_front();
            self.running = next.stop;
            lock.unlock();
            if (!next.stop.stop_requested()) next.work(next.stop.get_token());
        }
        lock.lock();
    }
    self.ended = true;
}

}  // namespace engine
