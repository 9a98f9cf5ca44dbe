/*
 * Runs the real clock against a fake time source, so the sleeps asked for and the frame lengths
 * measured can be compared exactly. Time moves only when the clock sleeps or a frame adds to it.
 * The cases cover steady pacing, a late frame, stopping, and a target changed within a frame; a
 * last one uses the real time source.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/RealClock.h"

using namespace engine;
using namespace std::chrono_literals;
using Clock = RealClock::Clock;

namespace {

// Time that moves only when the clock sleeps or a frame says it worked.
class FakeTime : public RealClock::Source {
public:
    Clock::time_point now{};
    std::vector<Clock::duration> sleeps;  // since the start

    Clock::time_point Now() override { return now; }
    // Keeps the moment slept to, not the length of the sleep, and does not let time run backwards.
    void SleepUntil(Clock::time_point when) override {
        sleeps.push_back(when - Clock::time_point{});
        if (when > now) now = when;
    }
};

struct FrameSpy : Component {
    std::vector<float> frameTimes;
    std::function<void()> work;
    void OnFrame() override {
        frameTimes.push_back(Time::FrameTime());
        if (work) work();
    }
};

class RealClockTest : public ::testing::Test {
protected:
    Runtime rt;
    FakeTime time;
    RealClock clock{rt, time};
    FrameSpy& spy = rt.ActiveScene().Create("spy").AddComponent<FrameSpy>();

    // The limit is the clock's total over all its runs, not a number of further frames.
    void RunFrames(std::uint64_t n) {
        clock.Run([&] { return clock.Frames() >= n; });
    }
};

TEST_F(RealClockTest, PacesFramesToTheTargetAndSixtyWithoutOne) {
    struct Case {
        int target;
        Clock::duration period;
    };
    const Clock::duration second = 1s;
    const Case cases[] = {
        {30, second / 30}, {-1, second / 60}, {0, second / 60}, {120, second / 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        rt.SetTargetFrameRate(c.target);
        // The clock holds a reference to this object, so assigning to it rewinds time and empties
        // the list of sleeps.
        time = FakeTime{};
        spy.frameTimes.clear();
        RealClock paced(rt, time);
        paced.Run([&] { return paced.Frames() >= 4; });
        // The first frame runs at time zero with one period as its length, and a sleep follows
        // each frame.
        EXPECT_THAT(time.sleeps,
                    ::testing::ElementsAre(c.period, 2 * c.period, 3 * c.period, 4 * c.period));
        const float seconds = std::chrono::duration<float>(c.period).count();
        ASSERT_EQ(spy.frameTimes.size(), 4u);
        for (float t : spy.frameTimes) EXPECT_FLOAT_EQ(t, seconds);
    }
}

TEST_F(RealClockTest, ALateFrameIsMeasuredAndTheNextOneStartsAtOnce) {
    rt.SetTargetFrameRate(60);
    spy.work = [&] {
        if (spy.frameTimes.size() == 2) time.now += 50ms;  // the second frame works long
    };
    RunFrames(4);
    ASSERT_EQ(spy.frameTimes.size(), 4u);
    EXPECT_FLOAT_EQ(spy.frameTimes[1], 1.0f / 60);
    EXPECT_FLOAT_EQ(spy.frameTimes[2], 0.05f);  // as long as the late frame really was
    EXPECT_FLOAT_EQ(spy.frameTimes[3], 1.0f / 60);
    // no sleep after the late frame; the pace starts again from it
    const auto p = Clock::duration(1s) / 60;
    // Frame 2 begins at p and works until p + 50ms, already past 2p, so frame 3 starts without a
    // sleep. The next sleep ends one period after that, at 2p + 50ms.
    EXPECT_THAT(time.sleeps, ::testing::ElementsAre(p, 2 * p + 50ms, 3 * p + 50ms));
    EXPECT_NEAR(rt.Now(), 3.0 / 60 + 0.05, 1e-6);
}

TEST_F(RealClockTest, StopEndsTheRunAfterTheCurrentFrame) {
    spy.work = [&] {
        if (spy.frameTimes.size() == 3) clock.Stop();
    };
    clock.Run();
    EXPECT_EQ(clock.Frames(), 3u);

    // a stop asked for before the run ends it before any frame
    spy.work = nullptr;
    // The request is used up by the run it ends, so the next run goes on from 3 to 5.
    clock.Stop();
    clock.Run();
    EXPECT_EQ(clock.Frames(), 3u);
    RunFrames(5);
    EXPECT_EQ(clock.Frames(), 5u);
}

TEST_F(RealClockTest, TheTargetSetInAFramePacesTheFramesAfterIt) {
    rt.SetTargetFrameRate(60);
    spy.work = [&] { Application::SetTargetFrameRate(20); };
    RunFrames(2);
    // The first frame's sleep already uses the new period of 1/20 s, so the second ends at 2/20.
    EXPECT_THAT(time.sleeps,
                ::testing::ElementsAre(Clock::duration(1s) / 20, Clock::duration(1s) / 10));
}

TEST(RealClockSteady, RunsFramesOnTheMonotonicClock) {
    Runtime rt;
    rt.SetTargetFrameRate(1000);
    RealClock clock(rt);
    clock.Run([&] { return clock.Frames() >= 3; });
    EXPECT_EQ(rt.FrameCount(), 3u);
    // Real time varies, so only the number of frames is exact.
    EXPECT_GT(rt.Now(), 0.0);
}

}  // namespace
