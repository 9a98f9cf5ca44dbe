/*
 * Runs one coroutine task on a hand-stepped clock: it starts at once, resumes after a time wait
 * and a frame wait, and its exception ends up as an error line.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"

using namespace engine;

namespace {
struct Waiter : Component {
    std::vector<std::string>* trace = nullptr;
    Task Run() {
        trace->push_back("a");
        co_await Seconds{0.1};
        trace->push_back("b");
        co_await NextFrame{};
        trace->push_back("c");
        throw std::runtime_error("boom");
    }
};
}  // namespace

TEST(Smoke, TaskRunsAndFails) {
    Runtime rt;
    testkit::LogCapture logs;
    testkit::ManualClock clk(rt);
    std::vector<std::string> trace;
    auto& o = rt.ActiveScene().Create("x");
    auto& w = o.AddComponent<Waiter>();
    // Must be set before the task starts, because Run writes to it immediately.
    w.trace = &trace;
    w.StartTask(w.Run());
    EXPECT_EQ(trace, std::vector<std::string>{"a"});
    clk.Step(0.05);
    EXPECT_EQ(trace.size(), 1u);
    // 0.05 + 0.05 reaches the 0.1 seconds, so "b" comes now, while the frame wait holds "c" back
    // until the next step.
    clk.Step(0.05);
    EXPECT_EQ(trace.size(), 2u);
    clk.Step(0.05);
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(logs.Errors(), std::vector<std::string>{"boom"});
}
