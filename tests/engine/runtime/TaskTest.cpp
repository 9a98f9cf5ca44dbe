/*
 * Checks how coroutine tasks start, wait, end and fail when a manual clock steps the frames. A
 * task's first step runs inside StartTask; later steps run in the frame's resume or end-of-frame
 * phase, in the order in which the waits began. Each task belongs to the component that started it
 * and ends when its tasks are stopped or its object goes inactive. Probes in the coroutines write
 * a line when they are released, so the trace shows when a task's frame is freed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "tests/engine/runtime/Recorder.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Has no hooks and writes no lines, so a trace holds only what the tasks themselves write.
struct Host : Component {};

std::string At(const std::string& name) { return name + " @" + std::to_string(Time::FrameCount()); }

template <class Wait>
Task WaitOnce(std::string name, Wait wait) {
    // Released after the "@" line when the wait ends, or without that line when the task is ended
    // during the wait.
    Probe owned(name);
    Note(name + " begins");
    co_await wait;
    Note(At(name));
}

// Waits on the same object again in each turn and has no way out of the loop, so its release line
// appears only when the task is ended from outside.
template <class Wait>
Task WaitForever(std::string name, Wait wait) {
    Probe owned(name);
    for (;;) {
        co_await wait;
        Note(At(name));
    }
}

// The probe is only a parameter, which a coroutine keeps in its frame. Its release therefore shows
// that the frame was freed, even when the body did not run.
Task Holding([[maybe_unused]] std::unique_ptr<Probe> probe) {
    Note("body runs");
    co_await NextFrame{};
}

Task TwoSteps(std::string name) {
    Note(name + " step 1");
    co_await NextFrame{};
    Note(name + " step 2");
}

// The references to the object and its component come after the runtime because they are made from
// it; moving them up would use it before it exists.
class TaskTest : public ::testing::Test {
protected:
    TaskTest() {
        g_trace = &trace;
        rt.SetFixedStep(0);  // no fixed-step lines in the traces
    }
    ~TaskTest() override { g_trace = nullptr; }

    Trace trace;
    Runtime rt;
    testkit::LogCapture logs;
    testkit::ManualClock clk{rt};
    SceneObject& obj = rt.ActiveScene().Create("host");
    Host& host = obj.AddComponent<Host>();
};

TEST_F(TaskTest, MakingRunsNothingAndTheFirstStepRunsInsideStartTask) {
    {
        // Making the task moves the probe into it without running the body, so "body runs" must be
        // missing from the trace.
        Task never = Holding(std::make_unique<Probe>("parameter"));
        EXPECT_THAT(trace, IsEmpty());
    }
    // a task that was never started still releases what it was given
    EXPECT_THAT(trace, ElementsAre("parameter released"));
    trace.clear();

    Task t = TwoSteps("t");
    EXPECT_THAT(trace, IsEmpty());
    // The task is handed over by move, and its first step has already run when the call returns.
    host.StartTask(std::move(t));
    EXPECT_THAT(trace, ElementsAre("t step 1"));
    clk.Step(0.02);
    EXPECT_THAT(trace, ElementsAre("t step 1", "t step 2"));
    EXPECT_EQ(rt.Tasks().Count(), 0u);
}

TEST(TaskSeconds, ResumesOnTheFirstFrameAtOrPastItsEnd) {
    // The end is the first frame whose time reaches the wait. With 0.1 and frames of 0.03, three
    // frames give 0.09 and the fourth 0.12, so it is frame 4. Six frames of 1/60 make 0.1 only up
    // to rounding and must still count as enough. A wait of zero takes one frame.
    struct Case {
        double wait, dt;
        std::uint64_t frame;
    } cases[] = {
        {0.1, 0.05, 2}, {0.1, 0.03, 4},       {0.1, 0.1, 1},  {0.1, 0.025, 4},
        {0.1, 0.3, 1},  {0.1, 1.0 / 60.0, 6}, {0.0, 0.02, 1}, {0.5, 0.1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("wait " + std::to_string(c.wait) + " dt " + std::to_string(c.dt));
        Trace trace;
        g_trace = &trace;
        {
            Runtime rt;
            testkit::ManualClock clk(rt);
            auto& host = rt.ActiveScene().Create("host").AddComponent<Host>();
            host.StartTask(WaitOnce("w", Seconds{c.wait}));
            for (std::uint64_t f = 1; f <= c.frame; ++f) {
                // One line means that only "w begins" has been written; a resume would have added
                // two more.
                EXPECT_EQ(trace.size(), 1u) << "resumed before frame " << f;
                clk.Step(c.dt);
            }
            EXPECT_THAT(trace,
                        ElementsAre("w begins", "w @" + std::to_string(c.frame), "w released"));
            // Allows a tiny rounding error but no resume that is really early.
            EXPECT_GE(rt.Now() + 1e-12, c.wait);
        }
        g_trace = nullptr;
    }
}

TEST_F(TaskTest, SecondsPastTheClocksRangeWaitForEverAndNoLengthWaitsOneFrame) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These waits are too long for the clock to reach, and they are still counted at the end as
    // the three remaining tasks.
    for (double s : {1e10, 1e300, inf}) host.StartTask(WaitOnce("forever", Seconds{s}));
    // NaN and negative lengths behave like zero: they resume in the next frame, neither at once
    // nor never.
    for (double s : {nan, -1.0, -inf}) host.StartTask(WaitOnce("one frame", Seconds{s}));
    host.StartTask(WaitOnce("a year", Seconds{3.2e7}));
    trace.clear();
    clk.Step(0.02);
    EXPECT_THAT(trace, ElementsAre("one frame @1", "one frame released", "one frame @1",
                                   "one frame released", "one frame @1", "one frame released"));
    trace.clear();
    // A single frame of a year takes the time to 3.2e7 + 0.02, past the end of the year's wait but
    // far from the three long ones.
    clk.Step(3.2e7);
    EXPECT_THAT(trace, ElementsAre("a year @2", "a year released"));
    trace.clear();
    // a frame longer than the clock can count takes it to its end, not round
    clk.Step(inf);
    EXPECT_GT(Time::Now(), 9e9);
    // The time can't grow any further here, yet a wait of no length must still end in the next
    // frame, which is frame 4.
    host.StartTask(WaitOnce("no wait at the end", Seconds{0}));
    clk.Step(0.02);
    EXPECT_GT(Time::Now(), 9e9);
    EXPECT_THAT(trace, ElementsAre("no wait at the end begins", "no wait at the end @4",
                                   "no wait at the end released"));
    EXPECT_EQ(rt.Tasks().Count(), 3u);
}

Task WaitAfterAFrame() {
    co_await NextFrame{};
    Note(At("frame waited"));
    co_await Seconds{0.1};
    Note(At("seconds waited"));
}

TEST_F(TaskTest, SecondsCountFromTheFrameInWhichTheWaitBegan) {
    host.StartTask(WaitAfterAFrame());
    // The second wait begins in frame 1 at 0.05 and so ends at 0.15, in frame 3. Counted from the
    // start of the task it would have ended at 0.1, in frame 2.
    clk.Steps(3, 0.05);
    EXPECT_THAT(trace, ElementsAre("frame waited @1", "seconds waited @3"));
}

TEST_F(TaskTest, NextFrameResumesAfterTheFramePhaseOfTheNextFrame) {
    auto& r = rt.ActiveScene().Create("r").AddComponent<Recorder>();
    trace.clear();
    host.StartTask(WaitOnce("between", NextFrame{}));
    r.onFrame = [&] {
        // Begins its wait in the frame phase of frame 1, before that frame resumes its tasks. It
        // must not be taken along there and resumes in frame 2, while the wait begun before the
        // frame resumes in frame 1.
        if (r.frames == 1) r.StartTask(WaitOnce("in frame", NextFrame{}));
    };
    clk.Step(0.02);
    clk.Step(0.02);
    EXPECT_THAT(trace,
                ElementsAre("between begins", "r.start", "r.frame", "in frame begins", "between @1",
                            "between released", "r.frame", "in frame @2", "in frame released"));
}

TEST_F(TaskTest, EndOfFrameResumesAfterComposingInTheFrameOfTheWait) {
    auto& r = rt.ActiveScene().Create("r").AddComponent<Recorder>();
    trace.clear();
    rt.composing.Add([] { Note("compose"); });
    host.StartTask(WaitOnce("between", EndOfFrame{}));
    r.onFrame = [&] {
        // Begins its wait within frame 1 and resumes at the end of that same frame, unlike a
        // next-frame wait.
        if (r.frames == 1) r.StartTask(WaitForever("loop", EndOfFrame{}));
    };
    clk.Step(0.02);
    clk.Step(0.02);
    // a wait begun in the end-of-frame phase waits for the next frame's end
    EXPECT_THAT(trace, ElementsAre("between begins", "r.start", "r.frame", "compose", "between @1",
                                   "between released", "loop @1", "r.frame", "compose", "loop @2"));
}

// With zero frames the loop does not wait at all, so the task ends inside the call that starts it.
Task Inner(int frames) {
    Note("inner begins");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    Note(At("inner ends"));
}

// The inner task belongs to the starter and the outer one to whoever starts it, so a test can stop
// the inner one alone.
Task Outer(Component* starter, int innerFrames) {
    Note("outer begins");
    TaskRef inner = starter->StartTask(Inner(innerFrames));
    co_await inner;
    Note(At("outer resumed"));
}

TEST_F(TaskTest, AwaitingAStartedTaskResumesInItsFinalStep) {
    auto& other = rt.ActiveScene().Create("other").AddComponent<Host>();
    // The inner task waits twice and ends in frame 2. The outer one goes on within that same final
    // step, without a wait of its own for a later frame or phase.
    host.StartTask(Outer(&other, 2));
    clk.Step(0.02);
    // a wait begun after the inner task's last one resumes after the outer task
    host.StartTask(WaitOnce("later", NextFrame{}));
    clk.Step(0.02);
    EXPECT_THAT(trace, ElementsAre("outer begins", "inner begins", "later begins", "inner ends @2",
                                   "outer resumed @2", "later @2", "later released"));
    trace.clear();

    // a task that has already ended lets its awaiter go on at once
    host.StartTask(Outer(&other, 0));
    EXPECT_THAT(trace,
                ElementsAre("outer begins", "inner begins", "inner ends @2", "outer resumed @2"));
}

TEST_F(TaskTest, AwaitingAStoppedTaskResumesInTheNextResumePhase) {
    auto& other = rt.ActiveScene().Create("other").AddComponent<Host>();
    host.StartTask(Outer(&other, 100));
    // Stopping doesn't resume the waiting task from inside this call: the trace stays as it was
    // until the next step.
    other.StopAllTasks();
    EXPECT_THAT(trace, ElementsAre("outer begins", "inner begins"));
    clk.Step(0.02);
    EXPECT_THAT(trace, ElementsAre("outer begins", "inner begins", "outer resumed @1"));
}

Task Awaiting(TaskRef other) {
    Probe owned("awaiting");
    co_await other;
    Note("awaiting resumed");
}

TEST_F(TaskTest, StopAllTasksEndsTasksWhereverTheyWait) {
    auto& other = rt.ActiveScene().Create("other").AddComponent<Host>();
    // Belongs to the other component, so it gives the awaiting task below something to wait for
    // that outlives the stop.
    TaskRef forever = other.StartTask(WaitOnce("other's", Seconds{100}));
    host.StartTask(WaitOnce("seconds", Seconds{10}));
    host.StartTask(WaitForever("frames", NextFrame{}));
    host.StartTask(WaitForever("ends", EndOfFrame{}));
    host.StartTask(WaitOnce("until", WaitUntil{[] { return false; }}));
    host.StartTask(Awaiting(forever));
    // Lets the two endless tasks resume once, so they are stopped in a later wait and not in their
    // first.
    clk.Step(0.02);
    trace.clear();

    host.StopAllTasks();
    // the frames go at once, releasing what they own
    EXPECT_THAT(trace, ElementsAre("seconds released", "frames released", "ends released",
                                   "until released", "awaiting released"));
    EXPECT_EQ(rt.Tasks().Count(), 1u);  // the other component's task goes on
    trace.clear();
    clk.Steps(3, 0.02);
    EXPECT_THAT(trace, IsEmpty());
    // Ending the task that waited for this one must not end this one as well.
    EXPECT_FALSE(forever.IsDone());
}

TEST_F(TaskTest, WaitersOfStoppedTasksResumeInTheOrderTheyBeganToWait) {
    auto& other = rt.ActiveScene().Create("other").AddComponent<Host>();
    TaskRef first = other.StartTask(WaitOnce("first", Seconds{100}));
    TaskRef second = other.StartTask(WaitOnce("second", Seconds{100}));
    // The three waits begin in the order first, next frame, second. Both stopped tasks end
    // together, yet their waiters don't resume as a pair: the next-frame wait keeps its place
    // between them.
    host.StartTask(WaitOnce("on first", first));
    host.StartTask(WaitOnce("next frame", NextFrame{}));
    host.StartTask(WaitOnce("on second", second));
    trace.clear();
    other.StopAllTasks();
    clk.Step(0.02);
    EXPECT_THAT(trace, ElementsAre("first released", "second released", "on first @1",
                                   "on first released", "next frame @1", "next frame released",
                                   "on second @1", "on second released"));
}

Task Stopper(Component* self) {
    Probe owned("stopper");
    co_await NextFrame{};
    // The running step can't be freed under its own feet, so it goes on to its next wait and ends
    // there. The task started after the stop isn't touched by it.
    self->StopAllTasks();
    Note("stopper goes on");
    self->StartTask(WaitOnce("started after", NextFrame{}));
    co_await NextFrame{};
    Note("never");
}

TEST_F(TaskTest, ATaskThatStopsItsOwnComponentsTasksEndsAtItsNextWait) {
    host.StartTask(WaitOnce("sibling", Seconds{100}));
    host.StartTask(Stopper(&host));
    trace.clear();
    clk.Step(0.02);
    // "started after" began its wait while frame 1 was already resuming tasks, so it has to wait
    // for frame 2.
    EXPECT_THAT(trace, ElementsAre("sibling released", "stopper goes on", "started after begins",
                                   "stopper released"));
    trace.clear();
    clk.Steps(2, 0.02);
    EXPECT_THAT(trace, ElementsAre("started after @2", "started after released"));
}

TEST_F(TaskTest, DeactivatingEndsTasksDisablingDoesNot) {
    auto& child = rt.ActiveScene().Create("child", &obj).AddComponent<Host>();
    host.StartTask(WaitForever("host's", NextFrame{}));
    child.StartTask(WaitForever("child's", NextFrame{}));
    trace.clear();

    // The enabled flag governs the component's hooks, not its tasks, so both loops go on.
    host.SetEnabled(false);
    child.SetEnabled(false);
    clk.Step(0.02);
    EXPECT_THAT(trace, ElementsAre("host's @1", "child's @1"));
    trace.clear();

    obj.SetActive(false);  // the child goes inactive with its parent
    EXPECT_THAT(trace, ElementsAre("host's released", "child's released"));
    trace.clear();
    // Makes everything live again, to show that the tasks were ended and not just held back.
    obj.SetActive(true);
    host.SetEnabled(true);
    clk.Steps(2, 0.02);
    EXPECT_THAT(trace, IsEmpty());  // nothing comes back
    EXPECT_EQ(rt.Tasks().Count(), 0u);
}

Task EndsItsOwnObject(Component* self, bool destroy) {
    Probe owned("self");
    co_await NextFrame{};
    // Taken before the change, so the note can tell a destroyed target, which reads as gone, from
    // one that is merely inactive.
    Ref<Component> me(self);
    if (destroy)
        Destroy(self->Object());
    else
        self->Object().SetActive(false);
    // the step goes on to its next wait, on a component that is still there
    Note(std::string("goes on, ref ") + (me ? "set" : "gone"));
    co_await NextFrame{};
    Note("never");
}

TEST_F(TaskTest, ATaskThatDeactivatesOrDestroysItsOwnObjectEndsAtItsNextWait) {
    // Both turns share one runtime and the frame count runs on, which is why the expected lines
    // carry no frame number.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        auto& o = rt.ActiveScene().Create("self");
        auto& c = o.AddComponent<Host>();
        c.StartTask(EndsItsOwnObject(&c, destroy));
        clk.Steps(3, 0.02);
        EXPECT_THAT(trace, ElementsAre(destroy ? "goes on, ref gone" : "goes on, ref set",
                                       "self released"));
        trace.clear();
    }
}

TEST_F(TaskTest, TasksDueInOneFrameResumeInTheOrderTheyBeganToWait) {
    // Due at 0.2, like B's second wait, which begins at 0.1 and lasts 0.1. A began to wait
    // earlier, so it resumes first in frame 2.
    host.StartTask(WaitOnce("A", Seconds{0.2}));
    // The lambda captures nothing on purpose: it is gone after this statement, and a coroutine
    // resumed later would read captures that no longer exist.
    host.StartTask([]() -> Task {
        co_await NextFrame{};
        Note(At("B"));
        co_await Seconds{0.1};
        Note(At("B"));
    }());
    host.StartTask(WaitOnce("C", Seconds{0.1}));
    host.StartTask(WaitOnce("D", NextFrame{}));
    trace.clear();
    clk.Steps(2, 0.1);
    EXPECT_THAT(trace, ElementsAre("B @1", "C @1", "C released", "D @1", "D released", "A @2",
                                   "A released", "B @2"));
}

Task StartsAnotherInItsFirstStep(Component* self) {
    Note("outer 1");
    self->StartTask(TwoSteps("inner"));
    Note("outer after start");
    co_await NextFrame{};
    Note("outer 2");
}

TEST_F(TaskTest, ATaskStartedFromAnotherTasksFirstStepRunsItsFirstStepAtOnce) {
    host.StartTask(StartsAnotherInItsFirstStep(&host));
    // The inner task's first step runs to its wait inside the outer step, before StartTask
    // returns.
    EXPECT_THAT(trace, ElementsAre("outer 1", "inner step 1", "outer after start"));
    clk.Step(0.02);
    // The inner task reached its wait first, so it also resumes first.
    EXPECT_THAT(trace, ElementsAre("outer 1", "inner step 1", "outer after start", "inner step 2",
                                   "outer 2"));
}

TEST_F(TaskTest, WaitUntilResumesInTheResumePhaseOnceReady) {
    bool ready = false;
    auto& r = rt.ActiveScene().Create("r").AddComponent<Recorder>();
    trace.clear();
    // True during frame 2 only. The condition is tested after the frame phase, so the task sees
    // the change in the same frame, and the later return to false changes nothing.
    r.onFrame = [&] { ready = r.frames == 2; };
    host.StartTask(WaitOnce("until", WaitUntil{[&] { return ready; }}));
    clk.Steps(3, 0.02);
    EXPECT_THAT(trace, ElementsAre("until begins", "r.start", "r.frame", "r.frame", "until @2",
                                   "until released", "r.frame"));
}

// Logs its release, so the test can see it come before the error line.
struct Request {
    ~Request() { Log::Info("request released"); }
};

// Reports through the pointer how far it got, so the variable has to outlive the task.
Task FailsLater(int* progress) {
    Request request;
    *progress = 1;
    co_await NextFrame{};
    *progress = 2;
    throw std::runtime_error("boom");
}

Task FailsAtOnce(int* progress) {
    Request request;
    *progress = 1;
    throw std::runtime_error("at once");
    // Is not reached, but makes the function a coroutine. Without it this would be a plain
    // function that throws at the call, before StartTask has a task.
    co_return;
}

TEST_F(TaskTest, AFailingStepReleasesItsLocalsThenLogsAndReachesNoCaller) {
    int progress = 0;
    TaskRef ref;
    // The error is logged inside the call and the caller still gets a reference, to a task that
    // has already ended.
    EXPECT_NO_THROW(ref = host.StartTask(FailsAtOnce(&progress)));
    EXPECT_TRUE(ref.IsDone());
    EXPECT_EQ(progress, 1);  // what the step did stays done
    // The release comes first, so the locals are gone by the time the error is written.
    EXPECT_THAT(logs.Texts(), ElementsAre("request released", "at once"));
    EXPECT_THAT(logs.Errors(), ElementsAre("at once"));
    logs.Clear();

    progress = 0;
    auto& other = rt.ActiveScene().Create("other").AddComponent<Host>();
    // The failing task starts first and is handed straight to the awaiting one, which resumes in
    // its final step, before the bystander.
    host.StartTask(Awaiting(other.StartTask(FailsLater(&progress))));
    host.StartTask(WaitOnce("bystander", NextFrame{}));
    EXPECT_NO_THROW(clk.Step(0.02));
    EXPECT_EQ(progress, 2);
    EXPECT_THAT(logs.Texts(), ElementsAre("request released", "boom"));
    EXPECT_THAT(logs.Errors(), ElementsAre("boom"));
    // the awaiting task saw the failed one end; the frame went on
    EXPECT_THAT(trace, ElementsAre("bystander begins", "awaiting resumed", "awaiting released",
                                   "bystander @1", "bystander released"));
}

TEST_F(TaskTest, StartTaskRefusesAnInactiveObjectAndAnEmptyTask) {
    Task t = TwoSteps("t");
    Task moved = std::move(t);
    // Moving left t empty, which is refused as a bad argument while the object is still active.
    EXPECT_THROW(host.StartTask(std::move(t)), std::invalid_argument);
    obj.SetActive(false);
    // This task is whole, so the refusal comes from the inactive object. The empty trace shows
    // that its first step did not run.
    EXPECT_THROW(host.StartTask(std::move(moved)), std::logic_error);
    EXPECT_THAT(trace, IsEmpty());

    // a component that is going can't take a task that would outlive it
    auto& going = rt.ActiveScene().Create("going").AddComponent<Recorder>();
    // The refusal is thrown inside a hook, so it reaches the log and not the caller of Destroy.
    going.onDestroyed = [&] { going.StartTask(TwoSteps("late")); };
    Destroy(going.Object());
    EXPECT_THAT(logs.Errors(), ElementsAre("a task can't be started on a destroyed component"));
    EXPECT_EQ(rt.Tasks().Count(), 0u);
}

TEST_F(TaskTest, ManyTasksRunSideBySide) {
    int ended = 0;
    for (int i = 0; i < 1000; ++i) {
        // The values are passed as parameters, which the coroutine keeps; captures would go with
        // the lambda after the first step.
        host.StartTask([](int frames, int* ended) -> Task {
            for (int f = 0; f < frames; ++f) co_await NextFrame{};
            ++*ended;
        }(i % 5 + 1, &ended));
    }
    for (int f = 1; f <= 5; ++f) {
        clk.Step(0.02);
        // The lengths run from 1 to 5 frames and are spread evenly, 200 tasks each, so another 200
        // end in each frame.
        EXPECT_EQ(ended, 200 * f);
    }
    EXPECT_EQ(rt.Tasks().Count(), 0u);
}

}  // namespace
