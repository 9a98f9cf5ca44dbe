/*
 * Ties a page's video surface to the tracker's found and lost events. The progress of the fade is
 * held only in the alpha of the surface's material: OnTrackingLost sets it to 0, and Fade raises
 * it frame by frame from whatever value it finds. Fade also hides the scan hint and starts the
 * clip before its first step.
 */
#include "content/ImgTargetHandler.h"

#include "content/LoadTracker.h"
#include "content/VideoController.h"
#include "engine/services/Device.h"

namespace {
constexpr float kFadeRate = 0.2f;  // alpha per second of frame time
}  // namespace

engine::SceneObject& ImgTargetHandler::Surface() const { return Object().GetChild(0); }

engine::MeshRenderer& ImgTargetHandler::SurfaceMesh() const {
    return Surface().NeedComponent<engine::MeshRenderer>("mesh renderer");
}

engine::Renderer& ImgTargetHandler::SurfaceRenderer() const {
    return Surface().NeedComponent<engine::Renderer>("renderer");
}

VideoController& ImgTargetHandler::SurfaceController() const {
    return Surface().NeedComponent<VideoController>("video controller");
}

LoadTracker& ImgTargetHandler::ScanHintSwitch() {
    auto* azioni = engine::FindObject("Azioni");
    if (azioni == nullptr)
        throw engine::MissingReference("the scene has no active object 'Azioni'");
    return azioni->NeedComponent<LoadTracker>("content loader");
}

void ImgTargetHandler::OnTrackingFound() {
    engine::Services::GetDevice().Vibrate();
    SurfaceMesh().SetEnabled(true);
    StartTask(Fade());
}

void ImgTargetHandler::OnTrackingLost() {
    ScanHintSwitch().FI();
    SurfaceController().Stoppa();
    SurfaceRenderer().GetMaterial().color = {1, 1, 1, 0};
    SurfaceMesh().SetEnabled(false);
}

engine::Task ImgTargetHandler::Fade() {
    ScanHintSwitch().FO();
    SurfaceController().Playa();
    const engine::Color kept = SurfaceRenderer().GetMaterial().color;
    const float r = kept.r, g = kept.g, b = kept.b;
    while (true) {
        float alpha = SurfaceRenderer().GetMaterial().color.a;
        // Written as a negation so that a NaN alpha ends the loop as well.
        if (!(alpha < 1)) co_return;
        float step = engine::Time::FrameTime() * kFadeRate;
        // A frame of 0.05 s adds 0.01, so a fade from 0 takes about 100 such frames, or 5 s.
        alpha = 1 - alpha <= step ? 1.0f : alpha + step;  // lands on 1 exactly
        SurfaceRenderer().GetMaterial().color = {r, g, b, alpha};
        co_await engine::EndOfFrame{};
    }
}
