#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Scene.h"
#include "engine/runtime/Task.h"
#include "engine/services/Services.h"

namespace engine {

// The scene runtime: scenes, the frame loop, tasks and the platform pumps.
// One runs at a time; components reach it through Runtime::Current().
class Runtime {
public:
    explicit Runtime(Services services = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    Services& GetServices() { return services_; }

    // Scenes
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Replaces the showing scene at the start of the next frame.
    void LoadScene(const std::string& name);
    const std::string& PendingScene() const { return pendingScene_; }
    Scene& ActiveScene() { return *scene_; }

    // One frame of length dt, in the order the runtime promises.
    void RunFrame(double dt);

    // Seconds since the runtime began, as of the current frame.
    double Now() const { return double(nowNs_) / 1e9; }
    double FrameTime() const { return inFixedStep_ ? fixedStep_ : frameTime_; }
    std::uint64_t FrameCount() const { return frame_; }
    double FixedStep() const { return fixedStep_; }
    void SetFixedStep(double seconds) { fixedStep_ = seconds; }
    // Whether the fixed-step phase is running right now.
    bool InFixedStep() const { return inFixedStep_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // App pause and focus, delivered to every live component.
    void SetPaused(bool paused);
    void SetFocus(bool focused);

    // Called once, after the frame has been composed and before the
    // end-of-frame tasks resume (the app draws here).
    std::function<void()> onCompose;

    // Tasks (used by the awaiters and by Component)
    TaskRef Start(Component& owner, Task task);
    void StopTasksOf(const Component& owner);
    bool IsTaskDone(std::uint64_t id) const;
    void WaitFrames(Task::Handle h);
    void WaitSeconds(Task::Handle h, double seconds);
    void WaitEndOfFrame(Task::Handle h);
    void WaitUntil(Task::Handle h, std::function<bool()> ready);
    void WaitTask(Task::Handle h, std::uint64_t awaited);
    std::size_t RunningTaskCount() const { return tasks_.size(); }

    // Runs `f`, logging a failure as an error line instead of passing it on.
    static void Guard(const std::function<void()>& f);

    // Objects destroyed this frame are freed at its end.
    void Bury(std::unique_ptr<SceneObject> object);
    void Bury(std::unique_ptr<Component> component);

private:
    struct TaskRecord {
        Task::Handle handle;
        const Component* owner;
        std::weak_ptr<const void> ownerAlive;
        bool running = false;
        bool killed = false;
        // (seq, task): each waiter keeps its place from when it began to wait
        std::vector<std::pair<std::uint64_t, std::uint64_t>> waiters;
    };
    enum class WaitKind { Frame, Seconds, EndOfFrame, Until, Ready };
    struct Wait {
        std::uint64_t seq;
        std::uint64_t task;
        WaitKind kind;
        std::uint64_t frame;
        std::int64_t untilNs = 0;
        std::function<bool()> ready;
        bool forever = false;  // a Seconds wait past what the clock counts
    };

    void AddWait(Task::Handle h, Wait w);
    // Keeps waits_ ordered by sequence.
    void InsertWait(Wait w);
    void Resume(std::uint64_t id);
    void Finish(std::uint64_t id);
    void Kill(std::uint64_t id);
    void ResumeWaits(bool endOfFrame);
    void SwitchScene();
    void ClearScene();
    void StartPending();
    std::vector<Ref<Component>> LiveComponents() const;

    Services services_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> deadComponents_;

    // Time is counted in whole nanoseconds, so that waits and fixed steps
    // add up exactly: two frames of 0.05 s are a wait of 0.1 s.
    std::int64_t nowNs_ = 0;
    double frameTime_ = 0;
    double fixedStep_ = 0.02;
    std::int64_t accumulatorNs_ = 0;
    bool inFixedStep_ = false;
    std::uint64_t frame_ = 0;
    int targetFrameRate_ = -1;

    std::unordered_map<std::uint64_t, std::unique_ptr<TaskRecord>> tasks_;
    std::vector<Wait> waits_;
    // End-of-frame waits apart, so neither phase walks the other's: (seq, task).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> endWaits_;
    // Scratch lists of the resume phases, kept so their memory is reused.
    std::vector<Wait> due_, spare_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ending_;
    std::uint64_t nextTask_ = 1;
    std::uint64_t nextSeq_ = 1;
};

// The frame clock of the running runtime.
struct Time {
    static double Now() { return Runtime::Current().Now(); }
    static float FrameTime() { return float(Runtime::Current().FrameTime()); }
    static std::uint64_t FrameCount() { return Runtime::Current().FrameCount(); }
};

struct Application {
    static int TargetFrameRate() { return Runtime::Current().TargetFrameRate(); }
    static void SetTargetFrameRate(int fps) { Runtime::Current().SetTargetFrameRate(fps); }
};

}  // namespace engine
