/*
 * Checks how jobs are cancelled and how worker threads come and go. Latches hold jobs at known
 * points, so the outcome does not hang on thread timing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>

#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"
#include "engine/testing/RunUntil.h"

using namespace engine;
using ::testing::ElementsAre;
using testkit::Eventually;

namespace {

TEST(Workers, LettingGoOfAJobCancelsItWithoutWaitingAndTheRestRunInOrder) {
    Mailbox<std::string> seen;
    std::latch begun(1), letGo(1), ended(1);
    // A single thread keeps queued from starting while running is blocked. Declared after the
    // latches, the workers are destroyed before them.
    Workers workers(1);
    Job running = workers.Run([&](std::stop_token stop) {
        begun.count_down();
        letGo.wait();
        seen.Post(stop.stop_requested() ? "cancelled" : "not cancelled");
    });
    Job queued = workers.Run([&](std::stop_token) { seen.Post("must never begin"); });
    workers.Run([&](std::stop_token) { seen.Post("detached"); }).Detach();
    Job last = workers.Run([&](std::stop_token) { ended.count_down(); });

    begun.wait();
    // The job is still blocked on letGo, so this would deadlock if dropping the handle waited for
    // it.
    running = {};
    queued = {};
    letGo.count_down();
    ended.wait();
    EXPECT_THAT(seen.TakeAll(), ElementsAre("cancelled", "detached"));
}

TEST(Workers, ThreadsStartOnDemandEndWhenIdleAndStartAgain) {
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
    };
    std::thread([] {}).join();  // a sanitizer starts a thread of its own with the first
    Workers workers(3);
    for (int round = 0; round < 2; ++round) {
        // Three jobs plus this thread: no job can finish before the count below, so three threads
        // are needed at once. Shared ownership keeps the latch alive for jobs still leaving it.
        auto together = std::make_shared<std::latch>(4);
        for (int i = 0; i < 3; ++i)
            workers.Run([together](std::stop_token) { together->arrive_and_wait(); }).Detach();
        const auto busy = threads();
        together->arrive_and_wait();
        EXPECT_TRUE(Eventually([&] { return threads() <= busy - 3; }));
    }
}

TEST(Workers, EndingThemCancelsWhatRuns) {
    std::atomic<bool> cancelled = false;
    std::latch begun(1);
    {
        Workers workers(1);
        Job job = workers.Run([&](std::stop_token stop) {
            begun.count_down();
            cancelled = Eventually([&] { return stop.stop_requested(); });
        });
        // With the handle detached, only the end of the workers can request the stop.
        job.Detach();
        begun.wait();
    }
    EXPECT_TRUE(cancelled);
}

}  // namespace
