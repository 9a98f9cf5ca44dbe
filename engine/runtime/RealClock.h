#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Runtime;

// Runs the runtime's frames on the monotonic clock: each frame is as long as
// the time that really passed since the last one, and frames start no more
// often than the runtime's frame-rate target allows (60 a second when the
// target is 0 or less).
class RealClock {
public:
    using Clock = std::chrono::steady_clock;

    // Where the time comes from and how to wait for it.
    class Source {
    public:
        virtual ~Source() = default;
        virtual Clock::time_point Now() = 0;
        virtual void SleepUntil(Clock::time_point when) = 0;
    };

    explicit RealClock(Runtime& runtime);
    // `source` must outlive the clock.
    RealClock(Runtime& runtime, Source& source);
    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;

    // Runs frames until Stop() is called or `stop` (asked before every
    // frame) answers true. A stop asked for before Run() ends it at once.
    void Run(const std::function<bool()>& stop = {});
    // May be called from another thread or a signal handler.
    void Stop() { stopping_.store(true); }

    std::uint64_t Frames() const { return frames_; }
    // The length of one frame at the runtime's current frame-rate target.
    Clock::duration Period() const;

private:
    Runtime& runtime_;
    Source* source_;
    std::atomic<bool> stopping_{false};
    std::uint64_t frames_ = 0;
};

}  // namespace engine
