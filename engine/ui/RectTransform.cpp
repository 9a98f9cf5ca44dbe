/*
 * Derives a rectangle from anchors, pivot and size delta, and converts between that form and
 * corner offsets. Nothing is cached: GetRect asks the parent for its size, which climbs the tree
 * on every call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/runtime/SceneObject.h"

namespace engine::ui {

RectTransform* RectTransform::ParentRect() const {
    auto* p = Object().Parent();
    return p ? dynamic_cast<RectTransform*>(&p->GetTransform()) : nullptr;
}

Vec2 RectTransform::ParentSize() const {
    auto* p = ParentRect();
    return p ? p->GetRect().Size() : Vec2{0, 0};
}

Rect RectTransform::GetRect() const {
    Vec2 ps = ParentSize();
    // Anchors 0 to 1 in a parent 300 wide with size delta -20 give 280.
    float w = ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vec2 RectTransform::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, size 100 and position
// 0, changing the offset from -50 to -30 gives size 80 and position 10.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - OffsetMin();
    sizeDelta = sizeDelta - offset;
    anchoredPosition = anchoredPosition + Vec2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - OffsetMax();
    sizeDelta = sizeDelta + offset;
    anchoredPosition = anchoredPosition + Vec2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    Vec2 ps = ParentSize();
    sizeDelta[i] = size - ps[i] * (anchorMax[i] - anchorMin[i]);
}

}  // namespace engine::ui
