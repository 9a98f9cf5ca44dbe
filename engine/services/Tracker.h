#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Pumped.h"
#include "engine/runtime/Ref.h"
#include "engine/services/ImageTarget.h"

namespace engine {

// How the tracker's initialisation ended; `error` says why when it failed.
struct TrackerInitResult {
    bool success = true;
    std::string error;
};

// The augmented-reality tracker. A backend learns the targets' pictures,
// looks at the camera in Update() and queues what it sees with Report(); the
// reports reach the targets' listeners in the frame loop's platform phase.
class Tracker : public Pumped {
public:
    using InitializedHandler = Event<const TrackerInitResult&>::Listener;

    ~Tracker() override = default;

    // Called once when initialisation has ended, successful or not; once it
    // has ended, at once, inside this call. A failure inside the handler is
    // logged and goes no further. There is no unsubscribing.
    void SubscribeInitialized(InitializedHandler handler);
    bool InitializationEnded() const { return ended_; }

    // A new image target on a new object of the running scene, named `name`.
    // Its size is (printedWidth, printedWidth * height / width) of the picture,
    // whose pixels must be readable.
    ImageTarget& CreateImageTarget(std::shared_ptr<Texture> picture, float printedWidth,
                                   const std::string& name);
    // The targets made so far that still exist, oldest first.
    std::vector<Ref<ImageTarget>> Targets() const;

    // Runs Update(), then delivers the queued reports in order.
    void Pump() final;

protected:
    // Ends initialisation and tells every waiting handler; a second call is a mistake.
    void EndInitialization(TrackerInitResult result);
    // Queues a status report for the next delivery.
    void Report(ImageTarget& target, TargetStatus status, TargetStatusDetail detail);

    // Backends: one look at the camera per frame.
    virtual void Update() {}
    // Backends: a target has been made and should be tracked from now on. Nothing else keeps its
    // picture: take what is needed and let go of it.
    virtual void TargetAdded(ImageTarget&, std::shared_ptr<const Texture>) {}

private:
    struct Queued {
        Ref<ImageTarget> target;
        TargetStatus status;
        TargetStatusDetail detail;
    };

    bool ended_ = false;
    TrackerInitResult result_;
    Event<const TrackerInitResult&> initialized_;
    std::vector<Ref<ImageTarget>> targets_;
    std::vector<Queued> queue_;
};

}  // namespace engine
