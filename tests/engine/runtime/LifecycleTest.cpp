/*
 * Drives the runtime one frame at a time with a manual clock and compares hook calls, task steps
 * and releases with exact ordered lists. Recorders and tasks write their lines through one global
 * trace pointer, so a test that reads a trace has to point it at its own vector before it creates
 * objects. Adding a component to an active object already writes lines, which is why many tests
 * clear the trace before the part they check. The cases cover phase order, fixed steps, activity,
 * failing hooks, changes made during a walk, scene loads and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/services/WebTransport.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/MemorySettings.h"
#include "tests/engine/runtime/Recorder.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A platform service that only notes when the frame loop pumps it.
class TracePump : public WebTransport {
public:
    // Lets a test act from inside the platform phase; when left empty the pump only writes its
    // line.
    std::function<void()> onPump;
    std::shared_ptr<WebTransfer> Start(const WebRequestDescription&) override { return nullptr; }
    void Pump() override {
        Note("pump");
        if (onPump) onPump();
    }
};

// The frame number in the line tells a resume in the right frame from one that comes a frame late.
std::string At(const std::string& name) { return name + " @" + std::to_string(Time::FrameCount()); }

// The probe lives in the coroutine's frame, so its line marks the moment that frame is freed. The
// tests wait 100 seconds and step far less, so there the release can only come from the task being
// ended early.
Task Owning(std::string name, double seconds) {
    Probe owned(name);
    co_await Seconds{seconds};
}

// Takes the name by value because the coroutine reads it after the wait, when the caller's string
// is long gone.
Task WaitNote(std::string name, bool endOfFrame) {
    if (endOfFrame)
        co_await EndOfFrame{};
    else
        co_await NextFrame{};
    Note(At(name));
}

// Members are built in the order written and destroyed in reverse, so the clock goes before the
// runtime it refers to. The destructor body runs before the members go, so hooks called while the
// runtime is torn down write nothing.
class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() { g_trace = &trace; }
    ~LifecycleTest() override { g_trace = nullptr; }

    // Under an active parent, or none, the attached, created and enabled lines are written before
    // this returns. Actions set on the returned Recorder are therefore too late for that first
    // round.
    Recorder& Add(const std::string& name, SceneObject* parent = nullptr) {
        return rt.ActiveScene().Create(name, parent).AddComponent<Recorder>();
    }

    Trace trace;
    Runtime rt;
    testkit::LogCapture logs;
    testkit::ManualClock clk{rt};
};

TEST(LifecycleFrame, OneFrameRunsItsPhasesInOrderAroundADeferredSceneLoad) {
    Trace trace;
    g_trace = &trace;
    {
        // The engine sits in an inner block so that its teardown still finds a valid trace; the
        // pointer is cleared only after the block ends.
        Services services;
        services.web = std::make_shared<TracePump>();
        Engine rt(services);
        testkit::ManualClock clk(rt);
        rt.composing.Add([] { Note("compose"); });
        rt.RegisterScene("old", [](Scene& s) {
            s.Create("a").AddComponent<Recorder>();
            s.Create("b").AddComponent<Recorder>();
        });
        rt.RegisterScene("new", [](Scene& s) {
            // The clock moves before the pending scene is built: two steps of 0.02 make 0.04 here.
            Note("build at " + FloatToText(float(Time::Now())));
            auto& n = s.Create("n").AddComponent<Recorder>();
            // set after AddComponent: the hooks must see it
            n.onCreated = [] { Note("n sees its fields"); };
            // The Recorder raises its count before it runs this action. So the new scene's first
            // frame starts a next-frame wait and its second an end-of-frame wait. Capturing the
            // local reference n refers to the component itself, so it stays valid after the
            // builder returns.
            n.onFrame = [&n] {
                n.StartTask(WaitNote(n.frames == 1 ? "next frame" : "end of frame", n.frames > 1));
            };
        });
        rt.LoadScene("old");
        clk.Step(0.02);
        auto* a = FindObject("a");
        ASSERT_NE(a, nullptr);
        // Gives the old scene a running task, so the trace shows where in the teardown tasks are
        // ended.
        a->GetComponent<Recorder>()->StartTask(Owning("a's task", 100));
        trace.clear();

        // The call only notes the request: the old scene stays active and no hook runs until the
        // next step.
        rt.LoadScene("new");
        EXPECT_EQ(rt.PendingScene(), "new");
        EXPECT_EQ(rt.ActiveScene().Name(), "old");
        EXPECT_THAT(trace, IsEmpty());

        clk.Step(0.02);
        EXPECT_EQ(rt.ActiveScene().Name(), "new");
        EXPECT_EQ(rt.PendingScene(), "");
        EXPECT_EQ(FindObject("a"), nullptr);
        // The old scene goes in passes: both components are disabled, then the task is released,
        // then both are destroyed. Only after that does the new scene's builder run. The new
        // component gets its start, fixed step and frame within this same frame.
        EXPECT_THAT(trace, ElementsAre("a.disabled", "b.disabled", "a's task released",
                                       "a.destroyed", "b.destroyed", "build at 0.04", "n.attached",
                                       "n.created", "n sees its fields", "n.enabled", "pump",
                                       "n.start", "n.fixed", "n.frame", "compose"));
        trace.clear();

        clk.Step(0.02);
        // The wait begun in frame 2 resumes after the frame phase of frame 3 and before composing.
        // The end-of-frame wait begun in frame 3 resumes after composing in that same frame.
        EXPECT_THAT(trace, ElementsAre("pump", "n.fixed", "n.frame", "next frame @3", "compose",
                                       "end of frame @3"));
    }
    g_trace = nullptr;
}

TEST(LifecycleFrame, AWaitForTheFramesEndBegunInThePlatformPhaseEndsThatFrame) {
    Trace trace;
    g_trace = &trace;
    {
        auto pump = std::make_shared<TracePump>();
        Services services;
        services.web = pump;
        Engine rt(services);
        // A step of zero turns fixed steps off, which keeps their lines out of the trace.
        rt.SetFixedStep(0);
        testkit::ManualClock clk(rt);
        auto& r = rt.ActiveScene().Create("r").AddComponent<Recorder>();
        // as a tracker report does when it starts a fade
        pump->onPump = [&] {
            // The frame count has already been raised when the pump runs, so this is true in the
            // second step only.
            if (Time::FrameCount() == 2) r.StartTask(WaitNote("fade step", true));
        };
        clk.Step(0.1);
        trace.clear();
        clk.Step(0.1);
        // The wait began before the frame phase of frame 2 and still ends with frame 2, not with
        // frame 3.
        EXPECT_THAT(trace, ElementsAre("pump", "r.frame", "fade step @2"));
    }
    g_trace = nullptr;
}

TEST(LifecycleFrame, FixedStepsFollowTheAccumulatorWithTheStepAsFrameTime) {
    // Each entry of perFrame is the number of fixed steps expected in that frame. With step 0.02
    // and frames of 0.05, the first runs 2 and keeps 0.01, and the second has 0.06 and runs 3.
    // With frames of 1/60 the first runs none, each of the next five runs one, and the sixth uses
    // up the remainder exactly, since 6/60 equals 5 times 0.02. Rounding must not lose that step.
    struct Case {
        double step, dt;
        std::vector<int> perFrame;
    } cases[] = {
        {0.02, 0.05, {2, 3, 2, 3}}, {0.3, 0.1, {0, 0, 1, 0, 0, 1}},
        {0.02, 0.01, {0, 1, 0, 1}}, {0.02, 1.0 / 60.0, {0, 1, 1, 1, 1, 1}},
        {0, 0.05, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " dt " + std::to_string(c.dt));
        // Made anew for each case, so that no time is carried over. It must also be gone before
        // the next turn, as only one runtime may exist at a time.
        Runtime local;
        testkit::ManualClock localClock(local);
        local.SetFixedStep(c.step);
        auto& r = local.ActiveScene().Create("r").AddComponent<Recorder>();
        std::vector<float> fixedTimes, frameTimes;
        r.onFixedStep = [&] {
            EXPECT_TRUE(local.InFixedStep());
            // Inside a fixed step the frame time reads as the step, whatever the length of the
            // frame around it.
            fixedTimes.push_back(Time::FrameTime());
        };
        r.onFrame = [&] { frameTimes.push_back(Time::FrameTime()); };
        for (int expected : c.perFrame) {
            // The counter runs on over the whole case, so the difference gives the steps of this
            // frame alone.
            int before = r.fixedSteps;
            localClock.Step(c.dt);
            EXPECT_EQ(r.fixedSteps - before, expected);
        }
        // With a step of zero no fixed step runs, so this list is empty and the loop checks
        // nothing. The frame hook must see the real frame length again, even right after fixed
        // steps.
        for (float t : fixedTimes) EXPECT_EQ(t, float(c.step));
        for (float t : frameTimes) EXPECT_EQ(t, float(c.dt));
        EXPECT_FALSE(local.InFixedStep());
    }
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstStepAndOnlyWhenEnabled) {
    auto& a = Add("a");
    auto& d = Add("d");
    // Disabled before any frame, d has been created and enabled but not started; its start waits
    // until it is enabled again.
    d.SetEnabled(false);
    clk.Step(0.02);
    clk.Step(0.02);
    // Switching a off and on between frames repeats its disabled and enabled hooks but must not
    // bring a second start.
    a.SetEnabled(false);
    a.SetEnabled(true);
    d.SetEnabled(true);
    clk.Step(0.02);
    // In the third frame d starts before the fixed phase, so it takes part in that frame's fixed
    // step and frame in full.
    EXPECT_THAT(trace, ElementsAre("a.attached", "a.created", "a.enabled", "d.attached",
                                   "d.created", "d.enabled", "d.disabled",  // added, then off
                                   "a.start", "a.fixed", "a.frame", "a.fixed", "a.frame",
                                   "a.disabled", "a.enabled", "d.enabled", "d.start", "a.fixed",
                                   "d.fixed", "a.frame", "d.frame"));
}

TEST_F(LifecycleTest, HooksFollowTheObjectsActivityAndDestruction) {
    auto& parentObj = rt.ActiveScene().Create("p");
    parentObj.SetActive(false);
    parentObj.AddComponent<Recorder>();
    // The child is active itself but sits under an inactive parent, and that alone keeps it from
    // being created.
    Add("c", &parentObj);
    auto& never = rt.ActiveScene().Create("never");
    never.SetActive(false);
    never.AddComponent<Recorder>();
    // on an inactive object a component is only attached
    EXPECT_THAT(trace, ElementsAre("p.attached", "c.attached", "never.attached"));
    trace.clear();

    parentObj.SetActive(true);
    // Each object gets both hooks before the walk goes down to its child, so a parent is fully
    // live when its child is created.
    EXPECT_THAT(trace, ElementsAre("p.created", "p.enabled", "c.created", "c.enabled"));
    trace.clear();
    parentObj.SetActive(false);
    EXPECT_THAT(trace, ElementsAre("p.disabled", "c.disabled"));
    trace.clear();
    parentObj.SetActive(true);
    EXPECT_THAT(trace, ElementsAre("p.enabled", "c.enabled"));  // created once only
    trace.clear();

    Destroy(parentObj);
    Destroy(never);  // never live: nothing to tell it
    // The disabled hooks run from parent to child and the destroyed hooks from child to parent, so
    // a child can still rely on its parent when it is destroyed.
    EXPECT_THAT(trace, ElementsAre("p.disabled", "c.disabled", "c.destroyed", "p.destroyed"));
    EXPECT_EQ(rt.ActiveScene().RootCount(), 0u);
}

TEST_F(LifecycleTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    auto& a = Add("a");
    auto& b = Add("b");
    // A Recorder writes its line before it runs the action, so a failing hook still shows up in
    // the trace.
    a.onStart = [] { throw std::runtime_error("start failed"); };
    a.onFrame = [] { throw std::runtime_error("frame failed"); };
    b.StartTask(WaitNote("b's task", false));
    // Throws after making an object, to show that a failed build is not rolled back.
    rt.RegisterScene("broken", [](Scene& s) {
        s.Create("built").AddComponent<Recorder>();
        throw std::runtime_error("builder failed");
    });
    trace.clear();

    EXPECT_NO_THROW(clk.Step(0.02));
    EXPECT_NO_THROW(clk.Step(0.02));
    // The failed start is not tried again in the second frame, so it appears once, while the frame
    // hook fails in both.
    EXPECT_THAT(logs.Errors(), ElementsAre("start failed", "frame failed", "frame failed"));
    // After each failure of a, the walk goes on to b, and b's task still resumes in frame 1.
    EXPECT_THAT(trace, ElementsAre("a.start", "b.start", "a.fixed", "b.fixed", "a.frame", "b.frame",
                                   "b's task @1", "a.fixed", "b.fixed", "a.frame", "b.frame"));
    logs.Clear();

    rt.LoadScene("broken");
    EXPECT_NO_THROW(clk.Step(0.02));
    EXPECT_THAT(logs.Errors(), ElementsAre("builder failed"));
    EXPECT_EQ(rt.ActiveScene().Name(), "broken");
    EXPECT_NE(FindObject("built"), nullptr);  // what it built before the failure stays
}

TEST_F(LifecycleTest, HooksMayChangeTheHierarchyWhileTheRuntimeWalksIt) {
    auto& a = Add("a");
    auto& b = Add("b");
    auto& self = Add("self");
    Add("sibling", &self.Object());
    // The plain references dangle once the destroyed objects are freed at the end of the frame; a
    // Ref can still be asked whether its target lives.
    Ref<Recorder> bRef(b), selfRef(self);
    a.onFrame = [&] {
        // The action runs in both frames, but b and "made" must be dealt with once only.
        if (a.frames != 1) return;
        Destroy(b.Object());  // later in the walk: it gets no frame
        auto& made = Add("made");
        // Set after Add has already enabled the object, so the first "made.enabled" has no note
        // after it. Switching the component off and on runs the hook again, this time with the
        // action.
        made.onEnabled = [] { Note("made is live at once"); };
        made.SetEnabled(false);
        made.SetEnabled(true);
    };
    // Destroys the object whose hook is running. Its child "sibling" comes later in the walk and
    // so gets no frame.
    self.onFrame = [&] { Destroy(self.Object()); };
    // Adds a child while the tree is already being taken down; it must be disabled and destroyed
    // with the rest, not left behind.
    self.onDisabled = [&] { Add("child of disable", &self.Object()); };
    trace.clear();

    clk.Step(0.02);
    clk.Step(0.02);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(selfRef);
    // "made" comes alive during the frame phase of frame 1 but gets no frame there. It waits for
    // the next frame, where its start comes before its first fixed step.
    EXPECT_THAT(
        trace,
        ElementsAre(
            // frame 1
            "a.start", "b.start", "self.start", "sibling.start", "a.fixed", "b.fixed", "self.fixed",
            "sibling.fixed", "a.frame", "b.disabled", "b.destroyed", "made.attached",
            "made.created", "made.enabled", "made.disabled", "made.enabled", "made is live at once",
            "self.frame", "self.disabled", "child of disable.attached", "child of disable.created",
            "child of disable.enabled", "sibling.disabled", "child of disable.disabled",
            "sibling.destroyed", "child of disable.destroyed", "self.destroyed",
            // frame 2: the new object starts
            "made.start", "a.fixed", "made.fixed", "a.frame", "made.frame"));
    EXPECT_THAT(logs.Errors(), IsEmpty());
}

TEST_F(LifecycleTest, AChildMadeWhileItsParentIsDestroyedGoesWithIt) {
    auto& p = Add("p");
    Ref<Recorder> made;
    // Runs when p has already been disabled and is being destroyed. The new child still comes
    // fully alive, so it has to be taken down fully too.
    p.onDestroyed = [&] {
        auto& k = Add("k", &p.Object());
        k.StartTask(Owning("k's task", 100));
        // Capturing the reference k refers to the component, not to the local name, so the action
        // stays valid when it runs after p's hook has returned.
        k.onDisabled = [&k] {
            Note(k.Object().ActiveInHierarchy() ? "k still active" : "k inactive");
        };
        made = k;
    };
    trace.clear();
    Destroy(p.Object());
    EXPECT_FALSE(made);
    // The task would wait 100 seconds; a count of zero shows that it ended with its object and not
    // later.
    EXPECT_EQ(rt.Tasks().Count(), 0u);
    EXPECT_THAT(trace,
                ElementsAre("p.disabled", "p.destroyed", "k.attached", "k.created", "k.enabled",
                            "k.disabled", "k inactive", "k's task released", "k.destroyed"));
    // Runs a whole frame afterwards, so that anything left over from the destroyed tree would be
    // walked.
    clk.Step(0.02);
    EXPECT_THAT(logs.Errors(), IsEmpty());
}

TEST_F(LifecycleTest, MovingUnderAnInactiveParentAndBackSwitchesTheObject) {
    auto& off = rt.ActiveScene().Create("off");
    off.SetActive(false);
    auto& m = Add("m");
    m.StartTask(Owning("m's task", 100));
    clk.Step(0.02);
    trace.clear();

    // The object's own active flag is untouched; the inactive parent alone switches it off, with
    // the same effect on tasks as deactivating it.
    m.Object().SetParent(&off);
    EXPECT_FALSE(m.Object().ActiveInHierarchy());
    EXPECT_EQ(rt.Tasks().Count(), 0u);
    // This frame adds no lines, because the object is inactive.
    clk.Step(0.02);
    m.Object().SetParent(nullptr);
    EXPECT_TRUE(m.Object().ActiveInHierarchy());
    clk.Step(0.02);
    // Coming back enables the component again without a second start, and the released task is not
    // revived.
    EXPECT_THAT(trace,
                ElementsAre("m.disabled", "m's task released", "m.enabled", "m.fixed", "m.frame"));
}

TEST_F(LifecycleTest, TeardownHooksMayDestroyAndCreateObjects) {
    rt.RegisterScene("s", [](Scene& s) {
        auto& a = s.Create("a").AddComponent<Recorder>();
        s.Create("b").AddComponent<Recorder>();
        // Runs while the old scene is being disabled, so the hook changes the very list that is
        // being walked.
        a.onDisabled = [] { Destroy(*FindObject("b")); };
        a.onDestroyed = [] {
            // During teardown the active scene is still the old one, so "late" is made there and
            // must not carry over into "empty".
            Runtime::Current().ActiveScene().Create("late").AddComponent<Recorder>();
        };
    });
    rt.RegisterScene("empty", [](Scene&) {});
    rt.LoadScene("s");
    clk.Step(0.02);
    trace.clear();
    rt.LoadScene("empty");
    clk.Step(0.02);
    EXPECT_EQ(rt.ActiveScene().RootCount(), 0u);
    EXPECT_EQ(FindObject("late"), nullptr);
    // a's hook destroys "b" before the walk reaches it; "late" goes with the old scene
    EXPECT_THAT(trace, ElementsAre("a.disabled", "b.disabled", "b.destroyed", "a.destroyed",
                                   "late.attached", "late.created", "late.enabled", "late.disabled",
                                   "late.destroyed"));
}

TEST(LifecycleScenes, StoredSettingsAndServicesOutliveASceneLoad) {
    Services services;
    auto settings = std::make_shared<testkit::MemorySettings>();
    // The test keeps its own pointer to the settings, to check later that the scene sees this very
    // object and not a replacement.
    services.settings = settings;
    services.web = std::make_shared<TracePump>();
    Engine rt(services);
    testkit::ManualClock clk(rt);
    std::string read;
    Settings* settingsSeen = nullptr;
    WebTransport* webSeen = nullptr;
    rt.RegisterScene("one", [](Scene& s) {
        // Set before the start hook is due: the scene is built and started within one step, so a
        // single step per scene is enough.
        s.Create("writer").AddComponent<Recorder>().onStart = [] {
            Services::GetSettings().SetString("codice", "A1B2");
        };
    });
    rt.RegisterScene("two", [&](Scene& s) {
        s.Create("reader").AddComponent<Recorder>().onStart = [&] {
            read = Services::GetSettings().GetString("codice", "missing");
            settingsSeen = &Services::GetSettings();
            webSeen = &Services::GetWeb();
        };
    });
    rt.LoadScene("one");
    clk.Step(0.02);
    rt.LoadScene("two");
    clk.Step(0.02);
    EXPECT_EQ(read, "A1B2");
    EXPECT_EQ(settingsSeen, settings.get());
    EXPECT_EQ(webSeen, services.web.get());
}

TEST_F(LifecycleTest, PauseAndFocusReachEveryLiveComponent) {
    Add("on");
    Add("off").SetEnabled(false);
    auto& hidden = Add("hidden");
    hidden.Object().SetActive(false);
    auto& never = rt.ActiveScene().Create("never");
    never.SetActive(false);
    never.AddComponent<Recorder>();
    trace.clear();

    rt.SetPaused(true);
    rt.SetPaused(false);
    rt.SetFocus(false);
    rt.SetFocus(true);
    // "off" is a disabled component on an active object and still hears both changes. "hidden" was
    // created earlier but its object is now inactive, so it hears nothing, just like "never".
    EXPECT_THAT(trace, ElementsAre("on.pause", "off.pause", "on.resume", "off.resume", "on.blur",
                                   "off.blur", "on.focus", "off.focus"));
}

TEST_F(LifecycleTest, TimeAndTheFrameRateTarget) {
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(rt.TargetFrameRate(), 60);
    clk.Step(0.25);
    clk.Step(0.5);
    // 0.25 and 0.5 have exact binary forms, so the sum and the frame time carry no rounding.
    EXPECT_DOUBLE_EQ(Time::Now(), 0.75);
    EXPECT_EQ(Time::FrameTime(), 0.5f);
    EXPECT_EQ(Time::FrameCount(), 2u);
    // The fixture's runtime is still alive here, which is what makes a second one throw.
    EXPECT_THROW(Runtime second, std::logic_error);  // one runtime at a time
}

TEST(Log, WritesEachLineExactlyAsGiven) {
    testkit::LogCapture logs;
    Log::Info("Carico Dati");
    Log::Error("Error: clip\nError Message: bad");
    Log::Info("");
    EXPECT_THAT(logs.Texts(), ElementsAre("Carico Dati", "Error: clip\nError Message: bad", ""));
    EXPECT_THAT(logs.Infos(), ElementsAre("Carico Dati", ""));
    EXPECT_THAT(logs.Errors(), ElementsAre("Error: clip\nError Message: bad"));
    {
        // A second capture inside the first takes the line while it lives; when the block ends,
        // the outer one receives lines again.
        testkit::LogCapture inner;
        Log::Info("both");
        EXPECT_THAT(inner.Texts(), ElementsAre("both"));
    }
    Log::Info("after");
    EXPECT_EQ(logs.Texts().back(), "after");
}

// There is no capture in this test, so both levels fall back to standard error. Each line gets
// only a newline and no mark of its level.
TEST(Log, WithNoSinkALineGoesToStandardErrorAsGiven) {
    ::testing::internal::CaptureStderr();
    Log::Error("Error: clip");
    Log::Info("Carico Dati");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: clip\nCarico Dati\n");
}

}  // namespace
