/*
 * Turns the scene's canvas trees into a flat list of screen placements. LayOut sizes each root
 * canvas first, since Place derives every child from its parent's finished placement. Parents
 * precede their children, which gives the drawing order.
 */
#include "engine/ui/Layout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {

void Place(SceneObject& object, const Placed& parent, Layout& layout) {
    const auto* t = object.GetComponent<RectTransform>();
    if (t == nullptr || !object.ActiveSelf()) return;

    const auto anchor = [&](int axis) {
        return std::lerp(t->anchorMin[axis], t->anchorMax[axis], t->pivot[axis]);
    };
    const auto onScreen = [&](Vec3 axis) {
        const Vec3 turned = t->localRotation.Rotate(axis);
        return parent.right * turned.x + parent.up * turned.y;
    };
    Placed placed = parent;
    placed.object = &object;
    placed.rect = t->GetRect();
    // The anchor point is blended by the pivot: anchors 0 to 1 with pivot 0.5 give the parent's
    // middle.
    placed.pivot = parent.ToScreen(Vec2{parent.rect.x + parent.rect.width * anchor(0),
                                        parent.rect.y + parent.rect.height * anchor(1)} +
                                   t->anchoredPosition);
    placed.right = onScreen({t->localScale.x, 0, 0});
    placed.up = onScreen({0, t->localScale.y, 0});
    if (const auto* group = placed.Find<PanelGroup>()) {
        // placed began as a copy of the parent, so group effects accumulate: alpha 0.5 inside 0.5
        // gives 0.25.
        placed.alpha *= group->alpha;
        placed.interactable &= group->interactable;
        placed.blocksRaycasts &= group->blocksRaycasts;
    }
    layout.push_back(placed);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Place(object.GetChild(i), placed, layout);
}

}  // namespace

// Solves pixel = pivot + right * a + up * b for a and b, so turned and scaled rectangles work too.
// The far edges are excluded, so neighbours don't share a pixel.
bool Placed::Contains(Vec2 pixel) const {
    const Vec2 d = pixel - pivot;
    const float area = right.x * up.y - right.y * up.x;
    const float x = (d.x * up.y - d.y * up.x) / area - rect.x;
    const float y = (d.y * right.x - d.x * right.y) / area - rect.y;
    return x >= 0 && x < rect.width && y >= 0 && y < rect.height;
}

Layout LayOut(const Scene& scene, Vec2 screen) {
    const Placed lowerLeftCorner{.pivot = {0, screen.y}};
    Layout layout;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (auto* canvas = scene.GetRoot(i).GetComponent<Canvas>()) {
            canvas->Cover(screen);
            Place(canvas->Object(), lowerLeftCorner, layout);
        }
    }
    return layout;
}

}  // namespace engine::ui
