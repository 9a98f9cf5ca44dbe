/*
 * Finds a fitting size by trying the box's full width and falling back to its full height when the
 * picture would be too tall. For a turned picture the box's sides are swapped first, so the result
 * is in the picture's own, unturned axes.
 */
#include "qr/Fitting.h"

#include <cmath>
#include <utility>

#include "engine/runtime/SceneObject.h"

namespace qr {

namespace {

using engine::Vec2;
using engine::ui::RectTransform;

// Only a right angle to the nearest degree counts; halves go to the even one.
bool IsQuarterTurn(float degrees) { return std::lrint(degrees) % 180 == 90; }

void SetSize(RectTransform& rt, Vec2 size) {
    rt.SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, size.x);
    rt.SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, size.y);
}

}  // namespace

Vec2 FitInside(float aspect, Vec2 box, bool sideways) {
    if (sideways) std::swap(box.x, box.y);
    // Aspect 2 in a 100 by 40 box: 100 / 2 = 50 is more than 40, so the height decides and gives
    // 80 by 40.
    if (box.x / aspect > box.y) return {aspect * box.y, box.y};
    return {box.x, box.x / aspect};
}

bool IsSideways(float degrees) {
    const float turn = std::abs(std::fmod(degrees, 180.0f));
    return turn > 45 && turn < 135;
}

Vec2 FitWithParent(engine::ui::Picture& image, float padding) {
    RectTransform& rt = image.Rect();
    if (!image.texture) {
        SetSize(rt, {0, 0});
    } else if (const auto* box = image.GetComponentInParent<RectTransform>()) {
        const float aspect = float(image.texture->Width()) / float(image.texture->Height());
        const Vec2 room = box->GetRect().Size() * (1 - padding);
        SetSize(rt, FitInside(aspect, room, IsQuarterTurn(rt.EulerAngles().z)));
    }
    return rt.sizeDelta;
}

}  // namespace qr
