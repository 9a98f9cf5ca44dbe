#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/services/ImageTarget.h"
#include "engine/services/TargetEventHandler.h"
#include "engine/services/Tracker.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/ScriptedTracker.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Returns a new texture on each call, so a test can change a flag such as readable on one picture
// without touching another.
std::shared_ptr<Texture> Picture(int w, int h) { return std::make_shared<Texture>(w, h); }

// Records which of the two reactions the default handler decided on.
struct Recorder : TargetEventHandler {
    // Null until Page sets it. Both reactions write through it unchecked, so it must be set before
    // the first frame runs; a Recorder built only to read its defaults may leave it null.
    std::vector<std::string>* calls = nullptr;
    void OnTrackingFound() override { calls->push_back("found"); }
    void OnTrackingLost() override { calls->push_back("lost"); }
};

// The member order matters: tracker has to exist before rt takes it into its services, and clk is
// built on rt. Because tracker is also kept here, tests can script the same object that the engine
// uses.
class TrackerTest : public ::testing::Test {
protected:
    std::shared_ptr<testkit::ScriptedTracker> tracker =
        std::make_shared<testkit::ScriptedTracker>();
    Engine rt{Services{nullptr, nullptr, nullptr, nullptr, tracker}};
    testkit::ManualClock clk{rt};
    testkit::LogCapture logs;
    std::vector<std::string> calls;

    // Builds a target through the engine's services and hangs a Recorder on its object. Setting
    // calls and the filter after AddComponent is early enough, because the handler reports nothing
    // until it starts in the next frame.
    Recorder& Page(const std::string& name,
                   TargetEventHandler::StatusFilter filter =
                       TargetEventHandler::StatusFilter::TrackedExtendedTrackedLimited) {
        auto& target = Services::GetTracker().CreateImageTarget(Picture(40, 60), 1.0f, name);
        auto& handler = target.Object().AddComponent<Recorder>();
        handler.calls = &calls;
        handler.statusFilter = filter;
        return handler;
    }
};

TEST_F(TrackerTest, InitializedNotificationBeforeAndAfterTheEnd) {
    std::vector<std::string> heard;
    tracker->SubscribeInitialized(
        [&](const TrackerInitResult& r) { heard.push_back("a " + r.error); });
    // Sits between two other subscribers on purpose of order: its exception has to end up in the
    // error log while the third subscriber is still called.
    tracker->SubscribeInitialized(
        [&](const TrackerInitResult&) { throw std::runtime_error("handler broke"); });
    tracker->SubscribeInitialized([&](const TrackerInitResult& r) {
        heard.push_back(r.success ? "c ok" : "c failed");
        // subscribed while the notification runs: the end has been recorded
        tracker->SubscribeInitialized([&](const TrackerInitResult&) { heard.push_back("inner"); });
    });
    EXPECT_THAT(heard, IsEmpty());
    tracker->SetInitFailed("no camera");
    // Order of calls: "a" hears the error, the second handler throws, "c" sees success as false,
    // and "inner" is called on the spot because the result is already known when it subscribes.
    EXPECT_THAT(heard, ElementsAre("a no camera", "c failed", "inner"));
    EXPECT_THAT(logs.Errors(), ElementsAre("handler broke"));

    heard.clear();
    tracker->SubscribeInitialized(
        [&](const TrackerInitResult& r) { heard.push_back("late " + r.error); });
    EXPECT_THAT(heard, ElementsAre("late no camera")) << "called at once, inside the subscription";
    clk.Step(0.02);
    EXPECT_THAT(heard, ElementsAre("late no camera")) << "and only once";
    // Initialization ends once. After a failure has been recorded, reporting success is a logic
    // error and does not overwrite it.
    EXPECT_THROW(tracker->SetInitialized(), std::logic_error);
}

TEST_F(TrackerTest, ImageTargetIsANewObjectSizedByItsPicture) {
    auto& target = tracker->CreateImageTarget(Picture(40, 60), 0.5f, "page.png");
    EXPECT_EQ(rt.ActiveScene().Find("page.png"), &target.Object());
    EXPECT_EQ(target.TargetName(), "page.png");
    // The width is given and the height follows from the picture's shape: 0.5 * 60 / 40 = 0.75.
    EXPECT_EQ(target.GetSize(), (Vec2{0.5f, 0.75f}));
    EXPECT_EQ(target.Status(), TargetStatus::NoPose);
    EXPECT_EQ(target.StatusDetail(), TargetStatusDetail::NotObserved);
    ASSERT_EQ(tracker->Targets().size(), 1u);
    EXPECT_EQ(tracker->Targets()[0].Get(), &target);

    // An unreadable picture and a null one are both refused with invalid_argument, and neither may
    // leave a half-made object or an entry in Targets().
    auto hidden = Picture(10, 10);
    hidden->readable = false;
    EXPECT_THROW(tracker->CreateImageTarget(hidden, 1.0f, "hidden"), std::invalid_argument);
    EXPECT_THROW(tracker->CreateImageTarget(nullptr, 1.0f, "none"), std::invalid_argument);
    clk.Step(0.02);
    // Counted after a frame has run; the one root left is the object of "page.png".
    EXPECT_EQ(rt.ActiveScene().RootCount(), 1u) << "a failed target leaves no object";
    EXPECT_EQ(tracker->Targets().size(), 1u);

    Destroy(target.Object());
    // The list is already empty right after Destroy, with no frame in between.
    EXPECT_TRUE(tracker->Targets().empty());
}

TEST_F(TrackerTest, FirstReportAtStartThenReportsInThePlatformPhase) {
    Page("p");
    EXPECT_THAT(calls, IsEmpty()) << "nothing before the handler starts";
    clk.Step(0.02);
    // The first report counts even without a change: a target with no pose gives "lost" although
    // it was not found before.
    EXPECT_THAT(calls, ElementsAre("lost"));
    EXPECT_THAT(logs.Infos(), ElementsAre("Target status: p NO_POSE -- NOT_OBSERVED"));

    tracker->SetStatus("p", TargetStatus::Tracked, TargetStatusDetail::Normal);
    EXPECT_THAT(calls, ElementsAre("lost")) << "delivered at the next pump only";
    clk.Step(0.02);
    EXPECT_THAT(calls, ElementsAre("lost", "found"));
    EXPECT_EQ(logs.Infos().back(), "Target status: p TRACKED -- NORMAL");
    // Besides the handler's report, the target found by name also carries the new status after the
    // pump.
    EXPECT_EQ(tracker->Find("p")->Status(), TargetStatus::Tracked);
}

TEST_F(TrackerTest, HandlerStartingLateTakesThePresentStatusAsItsFirstReport) {
    auto& handler = Page("p");
    // Disabled before its first frame, so the handler has not started and the change to Limited
    // passes unheard.
    handler.SetEnabled(false);
    clk.Step(0.02);
    tracker->SetStatus("p", TargetStatus::Limited);
    clk.Step(0.02);
    EXPECT_THAT(calls, IsEmpty());
    handler.SetEnabled(true);
    clk.Step(0.02);
    // Only "found" is heard, with no "lost" before it: the first report uses the status at the
    // start, Limited, which the default filter counts as visible.
    EXPECT_THAT(calls, ElementsAre("found"));
}

// Each row gets a target and a handler of its own, so a filter is tried from the same beginning:
// one report of NoPose, then the row's status.
TEST_F(TrackerTest, StatusFilterDecidesWhatCountsAsVisible) {
    using F = TargetEventHandler::StatusFilter;
    using S = TargetStatus;
    struct {
        F filter;
        S status;
        bool visible;
    } cases[] = {
        {F::TrackedExtendedTrackedLimited, S::Limited, true},
        {F::TrackedExtendedTrackedLimited, S::ExtendedTracked, true},
        {F::TrackedExtendedTrackedLimited, S::Tracked, true},
        {F::TrackedExtendedTrackedLimited, S::NoPose, false},
        {F::TrackedExtendedTracked, S::Limited, false},
        {F::TrackedExtendedTracked, S::ExtendedTracked, true},
        {F::Tracked, S::ExtendedTracked, false},
        {F::Tracked, S::Tracked, true},
    };
    EXPECT_EQ(Recorder().statusFilter, F::TrackedExtendedTrackedLimited) << "the default";
    int n = 0;
    for (auto& c : cases) {
        // Traced before n is raised below, so the number in a failure message matches both the row
        // and the "p" name.
        SCOPED_TRACE(n);
        std::string name = "p" + std::to_string(n++);
        Page(name, c.filter);
        clk.Step(0.02);  // first report: lost
        calls.clear();
        tracker->SetStatus(name, c.status);
        clk.Step(0.02);
        // A status the filter rejects gives an empty list and not a second "lost", since the
        // target was already invisible after its first report.
        EXPECT_EQ(calls,
                  c.visible ? std::vector<std::string>{"found"} : std::vector<std::string>{});
    }
}

TEST_F(TrackerTest, FoundAndLostOnlyWhenVisibilityChanges) {
    Page("p");
    clk.Step(0.02);
    // The first step has given "lost". NoPose changes nothing, Limited gives "found", the next
    // three stay visible, NoPose gives "lost", its repeat nothing, and the last Tracked gives
    // "found".
    for (auto s : {TargetStatus::NoPose, TargetStatus::Limited, TargetStatus::Tracked,
                   TargetStatus::ExtendedTracked, TargetStatus::ExtendedTracked,
                   TargetStatus::NoPose, TargetStatus::NoPose, TargetStatus::Tracked}) {
        tracker->SetStatus("p", s);
        clk.Step(0.02);
    }
    EXPECT_THAT(calls, ElementsAre("lost", "found", "lost", "found"));
}

TEST_F(TrackerTest, WrongScaleWritesAnErrorLineAfterTheStatusLine) {
    Page("p");
    clk.Step(0.02);
    // Drops the line of the first report, so exactly the status line and the error line of the
    // next one are left to count.
    logs.Clear();
    tracker->SetStatus("p", TargetStatus::Limited, TargetStatusDetail::WrongScale);
    clk.Step(0.02);
    ASSERT_EQ(logs.Lines().size(), 2u);
    EXPECT_EQ(logs.Lines()[0].text, "Target status: p LIMITED -- WRONG_SCALE");
    EXPECT_EQ(logs.Lines()[1].level, LogLevel::Error);
    EXPECT_THAT(logs.Lines()[1].text, ::testing::HasSubstr("p"));
    EXPECT_THAT(logs.Lines()[1].text, ::testing::HasSubstr("scale"));
}

TEST_F(TrackerTest, FailingReactionIsLoggedAndTheReportStillCounts) {
    // Keeps the default filter, under which both Tracked and Limited are visible. That lets the
    // count show whether a reaction that threw is tried again.
    struct Broken : TargetEventHandler {
        int found = 0;
        void OnTrackingFound() override {
            ++found;
            throw std::runtime_error("reaction broke");
        }
        void OnTrackingLost() override {}
    };
    auto& target = tracker->CreateImageTarget(Picture(8, 8), 1.0f, "p");
    auto& handler = target.Object().AddComponent<Broken>();
    clk.Step(0.02);
    tracker->SetStatus("p", TargetStatus::Tracked);
    clk.Step(0.02);
    tracker->SetStatus("p", TargetStatus::Limited);
    clk.Step(0.02);
    // Visibility was recorded despite the exception. Had it not been, Limited would have looked
    // like a new change and found would be 2.
    EXPECT_EQ(handler.found, 1);
    EXPECT_THAT(logs.Errors(), ElementsAre("reaction broke"));
}

TEST_F(TrackerTest, DefaultReactionsSwitchRenderersAndRaiseTheEvents) {
    auto& target = tracker->CreateImageTarget(Picture(8, 8), 1.0f, "p");
    auto& handler = target.Object().AddComponent<TargetEventHandler>();
    // The renderer sits on a child and not on the target's own object, so the default reaction has
    // to reach down the hierarchy to switch it.
    auto& child = rt.ActiveScene().Create("quad", &target.Object());
    auto& renderer = child.AddComponent<MeshRenderer>();
    int found = 0, lost = 0;
    handler.onTargetFound.Add([&] { ++found; });
    handler.onTargetLost.Add([&] { ++lost; });
    clk.Step(0.02);
    // The first report, with no pose, turns the renderer off and raises the lost event once.
    EXPECT_FALSE(renderer.Enabled());
    EXPECT_EQ(lost, 1);
    tracker->SetStatus("p", TargetStatus::Tracked);
    clk.Step(0.02);
    EXPECT_TRUE(renderer.Enabled());
    EXPECT_EQ(found, 1);
}

TEST_F(TrackerTest, ReportsForADestroyedTargetGoNowhere) {
    Page("p");
    clk.Step(0.02);
    auto* target = tracker->Find("p");
    // The report is queued while the target lives, and the target is destroyed before the pump
    // that would deliver it. The pointer must not be used after Destroy.
    tracker->SetStatus(*target, TargetStatus::Tracked);
    Destroy(target->Object());
    logs.Clear();
    clk.Step(0.02);
    // The one "lost" is from the first step; the queued Tracked gives neither a reaction nor a
    // status line.
    EXPECT_THAT(calls, ElementsAre("lost"));
    EXPECT_THAT(logs.Lines(), IsEmpty());
}

}  // namespace
