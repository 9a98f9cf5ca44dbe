#include "engine/backends/media/PlaybackClock.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace engine::media {

namespace {
using Duration = std::chrono::duration<double>;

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

PlaybackClock::PlaybackClock() : zero_(SteadySeconds()) {}

double PlaybackClock::Now() const { return SteadySeconds() - zero_; }

bool PlaybackClock::WaitUntil(double time, std::stop_token stop) const {
    for (double left = time - Now(); left > 0; left = time - Now())
        if (!Sleep(Duration(std::min(left, kLongestSleepSeconds)), stop)) break;
    return !stop.stop_requested();
}

bool PlaybackClock::WaitForPicture(double time, std::stop_token stop) {
    if (Now() - time > kLateSeconds) zero_ = SteadySeconds() - time;
    return WaitUntil(time, stop);
}

}  // namespace engine::media
