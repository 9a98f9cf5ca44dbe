/*
 * Turns a target's stream of status reports into found and lost reactions. OnStart subscribes to
 * the ImageTarget on the same object and feeds its present state through HandleReport, as later
 * reports are. A reaction runs when visibility under `statusFilter` changes, judged against the
 * stored previous status; by default it switches the renderers and raises an event.
 */
#include "engine/services/TargetEventHandler.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/SceneObject.h"

namespace engine {

bool TargetEventHandler::IsVisible(TargetStatus status) const {
    switch (status) {
        case TargetStatus::Tracked:
            return true;
        case TargetStatus::ExtendedTracked:
            return statusFilter != StatusFilter::Tracked;
        case TargetStatus::Limited:
            return statusFilter == StatusFilter::TrackedExtendedTrackedLimited;
        case TargetStatus::NoPose:
            return false;
    }
    return false;
}

void TargetEventHandler::OnStart() {
    auto* target = GetComponent<ImageTarget>();
    // Without an image target the handler stays idle: it subscribes to nothing and reports
    // nothing.
    if (target == nullptr) return;
    target_ = target;
    // The listener captures `this`, so OnDestroyed has to remove it.
    statusListener_ = target->statusReported.Add(
        [this](TargetStatus s, TargetStatusDetail d) { HandleReport(s, d); });
    // the target's present state counts as the first report
    HandleReport(target->Status(), target->StatusDetail());
}

void TargetEventHandler::OnDestroyed() {
    // The reference is empty if the target went first, and then there is nothing to unsubscribe
    // from.
    if (target_) target_->statusReported.Remove(statusListener_);
}

void TargetEventHandler::HandleReport(TargetStatus status, TargetStatusDetail detail) {
    std::string name = target_ ? target_->TargetName() : std::string();
    Log::Info("Target status: " + name + " " + std::string(StatusText(status)) + " -- " +
              std::string(StatusDetailText(detail)));
    HandleTargetStatusChanged(previousStatus_, status);
    HandleTargetStatusInfoChanged(detail);
    // Replaced only after both steps have run, since the change step needs the older status.
    previousStatus_ = status;
    previousDetail_ = detail;
}

// With the default filter, NoPose to Tracked calls found, Tracked to Limited calls nothing, and
// Limited to NoPose calls lost. A first report that isn't visible also calls lost, so the
// renderers start switched off. Both statuses are judged by the filter as it is now.
void TargetEventHandler::HandleTargetStatusChanged(TargetStatus previous, TargetStatus now) {
    bool visible = IsVisible(now);
    // the reactions are app code: a failure in one ends it, not the report
    if (visible && !IsVisible(previous))
        Guard([&] { OnTrackingFound(); });
    else if (!visible && (IsVisible(previous) || !reportHandled_))
        Guard([&] { OnTrackingLost(); });
    reportHandled_ = true;
}

void TargetEventHandler::HandleTargetStatusInfoChanged(TargetStatusDetail detail) {
    if (detail != TargetStatusDetail::WrongScale) return;
    // Falls back to this object's own name when the target is gone.
    std::string name = target_ ? target_->TargetName() : Name();
    Log::Error("The image target " + name +
               " appears to have the wrong scale: its printed width does not match the size of "
               "the printed page, so its video is drawn at the wrong distance");
}

// Gathers the renderers of the whole subtree before it switches the first, so that changes to the
// tree while switching can't upset the walk. Each reference is tested again before use.
void TargetEventHandler::SwitchRenderers(bool on) {
    std::vector<Ref<Renderer>> renderers;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        for (auto& c : o.Components())
            if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->IsAlive())
                renderers.emplace_back(r);
        for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(o.GetChild(i));
    };
    walk(Object());
    for (auto& r : renderers)
        if (r) r->SetEnabled(on);
}

void TargetEventHandler::OnTrackingFound() {
    SwitchRenderers(true);
    onTargetFound.Raise();
}

void TargetEventHandler::OnTrackingLost() {
    SwitchRenderers(false);
    onTargetLost.Raise();
}

}  // namespace engine
