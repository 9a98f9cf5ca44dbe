#pragma once

#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/services/ImageTarget.h"

namespace engine {

// The default handler of a target's status reports: it decides when the
// target counts as found or lost and calls OnTrackingFound / OnTrackingLost,
// which subclasses replace. It listens to the image target on its own object
// from the moment it starts.
class TargetEventHandler : public Component {
public:
    // Which statuses count as visible.
    enum class StatusFilter {
        Tracked,
        TrackedExtendedTracked,
        TrackedExtendedTrackedLimited,
    };
    StatusFilter statusFilter = StatusFilter::TrackedExtendedTrackedLimited;

    // Raised by the default found and lost reactions.
    Event<> onTargetFound;
    Event<> onTargetLost;

    TargetEventHandler() = default;
    // A copy listens to nothing until it starts on its own object.
    TargetEventHandler(const TargetEventHandler& other)
        : Component(other), statusFilter(other.statusFilter) {}

    bool IsVisible(TargetStatus status) const;

protected:
    void OnStart() override;
    void OnDestroyed() override;

    // One status report: the log line, the status-change step, the
    // status-detail step, then the report becomes the previous one.
    void HandleReport(TargetStatus status, TargetStatusDetail detail);
    virtual void HandleTargetStatusChanged(TargetStatus previous, TargetStatus now);
    virtual void HandleTargetStatusInfoChanged(TargetStatusDetail detail);

    // By default: every renderer on this object and under it is switched on
    // (off), then the found (lost) event is raised.
    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

    Ref<ImageTarget> target_;
    TargetStatus previousStatus_ = TargetStatus::NoPose;
    TargetStatusDetail previousDetail_ = TargetStatusDetail::NotObserved;
    bool reportHandled_ = false;

private:
    void SwitchRenderers(bool on);

    ListenerId statusListener_ = 0;
};

}  // namespace engine
