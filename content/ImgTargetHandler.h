#pragma once

#include "engine/engine.h"
#include "engine/services/TargetEventHandler.h"

class LoadTracker;
class VideoController;

// The page handler of one run-time image target: a found page vibrates the
// device, hides the scan hint, plays its clip and fades its surface in; a lost
// page shows the hint, stops the clip and hides the surface. The surface is
// the object's first child, looked up again at every use.
class ImgTargetHandler : public engine::TargetEventHandler {
public:
    bool Esiste = false;

protected:
    void OnTrackingFound() override;
    void OnTrackingLost() override;

private:
    engine::Task Fade();

    engine::SceneObject& Surface() const;
    engine::MeshRenderer& SurfaceMesh() const;
    engine::Renderer& SurfaceRenderer() const;
    VideoController& SurfaceController() const;
    static LoadTracker& ScanHintSwitch();
};
