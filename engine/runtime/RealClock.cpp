#include "engine/runtime/RealClock.h"

#include <thread>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
class SteadySource : public RealClock::Source {
public:
    RealClock::Clock::time_point Now() override { return RealClock::Clock::now(); }
    void SleepUntil(RealClock::Clock::time_point when) override {
        std::this_thread::sleep_until(when);
    }
};

SteadySource& Steady() {
    static SteadySource source;
    return source;
}
}  // namespace

RealClock::RealClock(Runtime& runtime) : RealClock(runtime, Steady()) {}

RealClock::RealClock(Runtime& runtime, Source& source) : runtime_(runtime), source_(&source) {}

RealClock::Clock::duration RealClock::Period() const {
    int fps = runtime_.TargetFrameRate();
    if (fps <= 0) fps = 60;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / fps;
}

void RealClock::Run(const std::function<bool()>& stop) {
    Clock::time_point last{};
    Clock::time_point next{};
    bool first = true;
    while (!stopping_.load() && !(stop && stop())) {
        Clock::time_point start = source_->Now();
        // the first frame has nothing to measure from: it is one period long
        Clock::duration length = first ? Period() : start - last;
        if (first) next = start;
        first = false;
        last = start;
        runtime_.RunFrame(std::chrono::duration<double>(length).count());
        ++frames_;
        // the period is read after the frame, which may have changed the target
        next += Period();
        Clock::time_point now = source_->Now();
        if (next > now)
            source_->SleepUntil(next);
        else
            next = now;  // late: go on at once and don't try to catch up
    }
    stopping_.store(false);
}

}  // namespace engine
