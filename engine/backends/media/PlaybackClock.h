#pragma once

#include <atomic>
#include <chrono>
#include <stop_token>

namespace engine::media {

// Sleeps, but no longer than until the work is cancelled: false then.
bool Sleep(std::chrono::duration<double> time, std::stop_token stop);

// A clip's position in seconds, running in real time from zero. The pictures
// lead: when they fall behind, the clock goes back to them rather than have
// the clip race to catch up. Any thread may use it.
class PlaybackClock {
public:
    PlaybackClock();

    double Now() const;
    // False when the work was cancelled first.
    bool WaitUntil(double time, std::stop_token stop) const;
    // The same for a picture, which sets the clock back when it comes too late.
    bool WaitForPicture(double time, std::stop_token stop);

private:
    std::atomic<double> zero_;
};

}  // namespace engine::media
