/*
 * Checks that an event copes with listeners that add and remove listeners during a raise, and that
 * the message of a throwing log listener goes to standard error instead of back into the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/runtime/Event.h"
#include "engine/runtime/Log.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

TEST(Event, ListenersMayChangeTheListWhileItIsRaised) {
    Event<int> event;
    std::vector<std::string> heard;
    auto listener = [&](std::string name) {
        return [&heard, name](int n) { heard.push_back(name + std::to_string(n)); };
    };
    ListenerId first = 0, second = 0;
    // The first raise removes "removed" before its turn; "late", added during that raise, first
    // hears raise 2.
    first = event.Add([&](int) {
        event.Remove(first);
        event.Remove(second);
        event.Add(listener("late"));
    });
    second = event.Add(listener("removed"));
    event.Add(listener("kept"));

    event.Raise(1);
    event.Raise(2);
    EXPECT_THAT(heard, ElementsAre("kept1", "kept2", "late2"));
}

TEST(Event, AFailingListenerOfTheLogDoesNotHearOfItsOwnFailure) {
    auto id = Log::Written().Add([](const LogLine&) { throw std::runtime_error("broke"); });
    ::testing::internal::CaptureStderr();
    Log::Info("line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "broke\n");
    Log::Written().Remove(id);
}

}  // namespace
