#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace engine::media {

// Sleeps, but no longer than until the work is cancelled: false then.
bool Sleep(std::chrono::duration<double> time, std::stop_token stop);

// A clip's position in seconds, running in real time. The pictures lead: the
// first one starts the clock, and when they fall behind, it goes back to them
// rather than have the clip race to catch up. Any thread may use it.
class PlaybackClock {
public:
    PlaybackClock();

    double Now() const;
    // False when the work was cancelled first.
    bool WaitUntil(double time, std::stop_token stop) const;
    // The same for a picture, which may set the clock.
    bool WaitForPicture(double time, std::stop_token stop);

private:
    void Set(double time);

    mutable std::mutex mutex_;
    mutable std::condition_variable_any set_;
    double zero_;  // on the system's steady clock
};

}  // namespace engine::media
