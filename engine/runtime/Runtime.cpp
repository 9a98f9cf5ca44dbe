/*
 * Keeps the one running runtime, swaps scenes and drives the frame. Each frame advances the clock
 * first, then makes a requested scene switch, runs the pumps, the fixed steps, the frame hooks,
 * the tasks and the composing event, in that order. Hooks may destroy things along the way, so
 * walks go over a snapshot of Refs, and buried objects keep their memory until the frame ends or
 * the scene switches.
 */
#include "engine/runtime/Runtime.h"

#include <stdexcept>
#include <utility>

#include "engine/runtime/Guard.h"
#include "engine/runtime/Internal.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() {
    if (g_current != nullptr) throw std::logic_error("only one runtime may run at a time");
    g_current = this;
    scene_ = std::make_unique<Scene>(*this, "");
}

// Hooks run by the teardown may still call Current(), so g_current is cleared last.
Runtime::~Runtime() {
    ClearScene();
    graveyard_.clear();
    deadComponents_.clear();
    tasks_.DropAll();
    g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (g_current == nullptr) throw std::logic_error("no runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

void Runtime::Bury(std::unique_ptr<SceneObject> object) {
    if (object) graveyard_.push_back(std::move(object));
}

void Runtime::Bury(std::unique_ptr<Component> component) {
    if (component) deadComponents_.push_back(std::move(component));
}

// ---- scenes ----------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

// Only records the name, so the caller's scene stays up until the next frame. A second call before
// then replaces the first; an unknown name throws and leaves an earlier request in place.
void Runtime::LoadScene(const std::string& name) {
    if (!builders_.count(name)) throw std::invalid_argument("there is no scene '" + name + "'");
    pendingScene_ = name;
}

void Runtime::ClearScene() {
    scene_->TearDown();
    // what is left is dead: an empty scene takes its place before it goes
    auto old = std::exchange(scene_, std::make_unique<Scene>(*this, ""));
    old.reset();
}

void Runtime::SwitchScene() {
    // Taken out before the teardown, so a LoadScene() made by a hook or the builder during the
    // switch is kept for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    ClearScene();
    graveyard_.clear();
    deadComponents_.clear();
    scene_ = std::make_unique<Scene>(*this, name);
    auto& build = builders_.at(name);
    scene_->building_ = true;
    Guard([&] { build(*scene_); });
    scene_->building_ = false;
    // now that every field is set, the built objects come alive in order
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : scene_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r && r->ActiveSelf()) ObjectAccess::Activate(*r);
}

// ---- frame loop ------------------------------------------------------------

std::vector<Ref<Component>> Runtime::LiveComponents() const {
    std::vector<Ref<Component>> out;
    scene_->ForEach([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (auto& c : o.Components()) out.emplace_back(c.get());
    });
    return out;
}

void Runtime::StartPending() {
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::NeedsStart(*c) && c->IsActiveAndEnabled())
            ComponentAccess::Start(*c);
}

void Runtime::RunFrame(double dt) {
    // 1. the clock
    ++frame_;
    // Kept as given, while the clock counts a negative or NaN dt as 0.
    frameTime_ = dt;
    nowNs_ = SaturatingAdd(nowNs_, ToNanoseconds(dt));
    tasks_.BeginFrame(nowNs_);

    // 2. a scene load asked for in the last frame
    if (!pendingScene_.empty()) SwitchScene();

    // 3. platform pumps
    for (Pumped* pump : pumps_) Guard([&] { pump->Pump(); });

    // 4. fixed steps; a component that is new this frame starts first
    StartPending();
    const Nanoseconds stepNs = ToNanoseconds(fixedStep_);
    // A step that rounds to 0 ns would never drain the accumulator and would loop forever. With
    // 0.02 s steps, a 0.05 s frame runs two and carries 10,000,000 ns over; the next such frame
    // runs three and leaves 0.
    if (stepNs > 0) {
        accumulatorNs_ = SaturatingAdd(accumulatorNs_, ToNanoseconds(dt));
        while (accumulatorNs_ >= stepNs) {
            accumulatorNs_ -= stepNs;
            inFixedStep_ = true;
            // Taken anew for every step, so a step sees what the one before it made or destroyed.
            for (auto& c : LiveComponents())
                if (c && ComponentAccess::Ticks(*c)) ComponentAccess::FixedStep(*c);
            inFixedStep_ = false;
        }
    }

    // 5. start, then frame
    StartPending();
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::Ticks(*c)) ComponentAccess::Frame(*c);

    // 6. tasks resume
    tasks_.ResumeDue();

    // 7. compose, then end-of-frame tasks
    composing.Raise();
    tasks_.ResumeAtEndOfFrame();

    graveyard_.clear();
    deadComponents_.clear();
}

void Runtime::SetPaused(bool paused) {
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::Live(*c)) ComponentAccess::Pause(*c, paused);
}

void Runtime::SetFocus(bool focused) {
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::Live(*c)) ComponentAccess::Focus(*c, focused);
}

}  // namespace engine
