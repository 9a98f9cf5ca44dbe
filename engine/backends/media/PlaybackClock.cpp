#include "engine/backends/media/PlaybackClock.h"

#include <algorithm>

namespace engine::media {

namespace {
using Duration = std::chrono::duration<double>;

// The first picture cuts this short. If a clip's pictures begin long after its
// sound, the sound must not wait for ever: the reader would never get to them.
constexpr double kCountdownSeconds = 2;
// A shorter delay is made up for by the pictures that follow.
constexpr double kLateSeconds = 0.1;
// A clip may name any time at all; the system's clock can't.
constexpr double kLongestSleepSeconds = 1;

double SteadySeconds() {
    return Duration(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool Sleep(Duration time, std::stop_token stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, time, [] { return false; });
    return !stop.stop_requested();
}

PlaybackClock::PlaybackClock() : zero_(SteadySeconds() + kCountdownSeconds) {}

double PlaybackClock::Now() const {
    std::lock_guard lock(mutex_);
    return SteadySeconds() - zero_;
}

bool PlaybackClock::WaitUntil(double time, std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        const double zero = zero_, left = zero + time - SteadySeconds();
        if (left <= 0) return true;
        set_.wait_for(lock, stop, Duration(std::min(left, kLongestSleepSeconds)),
                      [&] { return zero_ != zero; });
    }
    return false;
}

bool PlaybackClock::WaitForPicture(double time, std::stop_token stop) {
    if (const double now = Now(); now < 0)
        Set(0);
    else if (now - time > kLateSeconds)
        Set(time);
    return WaitUntil(time, stop);
}

void PlaybackClock::Set(double time) {
    std::lock_guard lock(mutex_);
    zero_ = SteadySeconds() - time;
    set_.notify_all();
}

}  // namespace engine::media
