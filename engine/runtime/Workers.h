#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace engine {

// Work that was handed to a thread. Letting go of the job cancels the work
// without waiting for it: work that has not begun never does, work that runs
// sees its stop token set.
class [[nodiscard]] Job {
public:
    Job() = default;
    explicit Job(std::stop_source stop) : stop_(std::move(stop)) {}
    Job(Job&& other) noexcept = default;
    Job& operator=(Job&& other) noexcept {
        if (this != &other) std::exchange(stop_, std::move(other.stop_)).request_stop();
        return *this;
    }
    ~Job() { stop_.request_stop(); }

    // Lets go without cancelling: for work whose result nobody waits for.
    void Detach() { stop_ = std::stop_source(std::nostopstate); }

private:
    std::stop_source stop_{std::nostopstate};
};

// The one way to get work off the main thread. Work begins in the order it was
// handed in, on at most `maxThreads` threads, which start on demand and end
// when they have had nothing to do for a moment. Work never touches a scene
// object, a Ref or the log, and never throws: it posts its results and its
// failures to a Mailbox that its backend's pump empties. What it captured is
// released on its own thread.
class Workers {
public:
    using Work = std::function<void(std::stop_token)>;

    explicit Workers(std::size_t maxThreads) : maxThreads_(maxThreads) {}
    // Cancels all work and waits for the threads to end.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // May be called from any thread.
    Job Run(Work work);

private:
    struct Queued {
        Work work;
        std::stop_source stop;
    };
    struct Thread {
        std::thread thread;
        std::stop_source running{std::nostopstate};
        bool ended = false;
    };

    void Serve(Thread& self);

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    std::list<Thread> threads_;
    std::size_t idle_ = 0;
    bool closing_ = false;
};

}  // namespace engine
