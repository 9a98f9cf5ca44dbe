/*
 * Fits a root canvas to the screen through its RectTransform.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/runtime/SceneObject.h"

namespace engine::ui {

void Canvas::Cover(Vec2 screen) {
    // A 1080 x 1920 screen gives scale 2 and a size of 540 x 960 units.
    const float scale = std::max(1.0f, std::min(screen.x, screen.y)) / kShortSide;
    auto& rect = Object().NeedComponent<RectTransform>("rectangle");
    rect.sizeDelta = screen * (1 / scale);
    rect.anchoredPosition = screen * 0.5f;
    rect.localScale = {scale, scale, 1};
}

}  // namespace engine::ui
