/*
 * Holds the platform-independent half of tracking: the end of initialisation, the list of targets
 * and the queue of status reports. A backend calls EndInitialization once and Report as often as
 * it likes; Pump runs its Update and then delivers what is queued, so reports made in Update
 * arrive in the same pump.
 */
#include "engine/services/Tracker.h"

#include <stdexcept>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneObject.h"

namespace engine {

void Tracker::SubscribeInitialized(InitializedHandler handler) {
    if (!handler) return;
    // A late subscriber gets the stored result at once and is not kept.
    if (ended_) {
        Guard([&] { handler(result_); });
        return;
    }
    initialized_.Add(std::move(handler));
}

void Tracker::EndInitialization(TrackerInitResult result) {
    if (ended_) throw std::logic_error("the tracker's initialisation has already ended");
    // Flag and result are set before the handlers run, because a nested subscription reads both.
    ended_ = true;
    result_ = std::move(result);
    // handlers that subscribe from inside one of these are called at once
    initialized_.Raise(result_);
    initialized_.Clear();
}

ImageTarget& Tracker::CreateImageTarget(std::shared_ptr<Texture> picture, float printedWidth,
                                        const std::string& name) {
    Scene& scene = Runtime::Current().ActiveScene();
    SceneObject& object = scene.Create(name);
    // a target without a usable picture must not stay behind half made
    auto& target = object.AddComponent<ImageTarget>();
    try {
        target.Setup(name, picture.get(), printedWidth);
    } catch (...) {
        Destroy(object);
        throw;
    }
    // Drops targets that have been destroyed since the last clean-up.
    std::erase_if(targets_, [](const Ref<ImageTarget>& t) { return !t; });
    targets_.emplace_back(&target);
    // Comes last, so the backend sees a target that is set up and listed.
    TargetAdded(target, std::move(picture));
    return target;
}

std::vector<Ref<ImageTarget>> Tracker::Targets() const {
    std::vector<Ref<ImageTarget>> out;
    for (auto& t : targets_)
        if (t) out.push_back(t);
    return out;
}

void Tracker::Report(ImageTarget& target, TargetStatus status, TargetStatusDetail detail) {
    // Held as a Ref, so a target destroyed before delivery is skipped.
    queue_.push_back({Ref<ImageTarget>(&target), status, detail});
}

void Tracker::Pump() {
    // Guarded so that a failing Update doesn't hold back reports already queued.
    Guard([&] { Update(); });
    // reports queued by a listener wait for the next pump
    auto due = std::move(queue_);
    queue_.clear();
    for (auto& q : due)
        if (q.target) q.target->Deliver(q.status, q.detail);
    std::erase_if(targets_, [](const Ref<ImageTarget>& t) { return !t; });
}

}  // namespace engine
