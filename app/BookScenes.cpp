/*
 * Builds the two scenes that play a book's pages. Both go through AddBookView, which hands the
 * loader a hidden surface template, the scan hint, the waiting screen and its spinner, then wires
 * the reset button to the tracker. In the content scene one LoadTracker is both loader and
 * tracker; in the intro scene an Intro loads, and a disabled LoadTracker remains for the hint and
 * the reset.
 */
#include "app/BookScenes.h"

#include "app/Look.h"
#include "content/Intro.h"
#include "content/LoadTracker.h"
#include "content/VideoController.h"
#include "engine/render/Backdrop.h"
#include "engine/render/PaintShape.h"

namespace app {

using namespace engine;
using namespace look;

namespace {

// Three quarters of a ring, with round ends.
float SpinnerShape(Vec2 p) {
    constexpr float radius = 0.84f, halfWidth = 0.12f;
    // In the open quarter the nearest part of the ring is one of its two ends, (0.84, 0) or (0,
    // 0.84), and measuring from those points rounds them. At (0.5, 0.5) the result is about 0.60 -
    // 0.12 = 0.48, well outside the stroke.
    if (p.x > 0 && p.y > 0)
        return std::min(std::hypot(p.x - radius, p.y), std::hypot(p.x, p.y - radius)) - halfWidth;
    return std::abs(std::hypot(p.x, p.y) - radius) - halfWidth;
}

SceneObject& AddSurfaceTemplate(Scene& scene) {
    auto& surface = scene.Create("Model");
    surface.SetActive(false);
    surface.AddComponent<MeshRenderer>().GetMaterial().color.a = 0;
    surface.AddComponent<VideoController>();
    return surface;
}

// The page handlers look for "Azioni" to switch the scan hint, whichever loader made them.
LoadTracker& AddAzioni(Scene& scene) { return scene.Create("Azioni").AddComponent<LoadTracker>(); }

void AddBookView(Scene& scene, content::ContentLoader& loader, LoadTracker& azioni) {
    scene.Create("Camera").AddComponent<Backdrop>().surround = kGround;
    loader.Model = AddSurfaceTemplate(scene);

    auto& canvas = AddCanvas(scene);
    // The loader and the tracker must share one hint object. When both names refer to the same
    // component, this just sets its field twice.
    azioni.Scan = loader.Scan = AddHint(canvas, "Point the camera at a page of the book");
    loader.Scan->SetActive(false);

    auto& loading = AddWaitingScreen(canvas, "Loading the pages…",
                                     "If this goes on,\ncheck the connection and start over.");
    auto& spinner = AddPicture(loading, "Spinner", At(kCentre, {56, 56}, {0, 78}));
    spinner.texture = PaintShape(128, SpinnerShape);
    spinner.color = kAccent;
    loader.Canvas_Canvas = loading;
    loader.imageRectTransform = spinner.GetTransform();

    // Comes after the waiting screen, which fills the canvas and would otherwise cover the button.
    AddResetButton(canvas, [&azioni] { azioni.Azzera(); });
}

}  // namespace

void BuildContentScene(Scene& scene, const Config&) {
    auto& loader = AddAzioni(scene);
    AddBookView(scene, loader, loader);
}

void BuildIntroScene(Scene& scene, const Config&) {
    auto& azioni = AddAzioni(scene);
    azioni.SetEnabled(false);  // it never starts, so it sends no request
    AddBookView(scene, scene.Create("Intro").AddComponent<Intro>(), azioni);
}

}  // namespace app
