#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace enginetest {

using Trace = std::vector<std::string>;

// Where Recorders write; each test points it at its own trace.
inline Trace* g_trace = nullptr;

inline void Note(std::string line) {
    if (g_trace) g_trace->push_back(std::move(line));
}

// Writes every hook call as "<object>.<hook>" and runs the action given for
// the hook, so a test can change the scene from inside the runtime's walks.
class Recorder : public engine::Component {
public:
    std::function<void()> onCreated, onEnabled, onStart, onFrame, onFixedStep, onDisabled,
        onDestroyed;
    int frames = 0;
    int fixedSteps = 0;

protected:
    void OnAttached() override { Hook("attached", nullptr); }
    void OnCreated() override { Hook("created", onCreated); }
    void OnEnabled() override { Hook("enabled", onEnabled); }
    void OnStart() override { Hook("start", onStart); }
    void OnFrame() override {
        ++frames;
        Hook("frame", onFrame);
    }
    void OnFixedStep() override {
        ++fixedSteps;
        Hook("fixed", onFixedStep);
    }
    void OnPause(bool paused) override { Hook(paused ? "pause" : "resume", nullptr); }
    void OnFocus(bool focused) override { Hook(focused ? "focus" : "blur", nullptr); }
    void OnDisabled() override { Hook("disabled", onDisabled); }
    void OnDestroyed() override { Hook("destroyed", onDestroyed); }

private:
    void Hook(const char* hook, const std::function<void()>& action) {
        Note(Name() + "." + hook);
        if (action) action();
    }
};

// Stands for what a task owns (a web request, a picture): notes its release.
class Probe {
public:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() { Note(name_ + " released"); }

private:
    std::string name_;
};

}  // namespace enginetest
