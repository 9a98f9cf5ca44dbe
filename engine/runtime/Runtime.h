#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Event.h"
#include "engine/runtime/Nanoseconds.h"
#include "engine/runtime/Pumped.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

// The scene runtime: the showing scene and the frame loop that drives it.
// One runs at a time; components reach it through Runtime::Current().
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    // Pumped in every frame's platform phase, in the order added. It must
    // outlive the runtime.
    void AddPump(Pumped& pump) { pumps_.push_back(&pump); }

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

    // Raised once a frame, before the end-of-frame tasks resume: the window draws here.
    Event<> composing;

    Scheduler& Tasks() { return tasks_; }

    // Objects destroyed this frame are freed at its end.
    void Bury(std::unique_ptr<SceneObject> object);
    void Bury(std::unique_ptr<Component> component);

private:
    void SwitchScene();
    void ClearScene();
    void StartPending();
    std::vector<Ref<Component>> LiveComponents() const;

    std::vector<Pumped*> pumps_;
    Scheduler tasks_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> deadComponents_;

    Nanoseconds nowNs_ = 0;
    double frameTime_ = 0;
    double fixedStep_ = 0.02;
    Nanoseconds accumulatorNs_ = 0;
    bool inFixedStep_ = false;
    std::uint64_t frame_ = 0;
    int targetFrameRate_ = -1;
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
