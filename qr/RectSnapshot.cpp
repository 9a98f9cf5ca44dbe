/*
 * Records a rectangle's layout values and later compares them with a second snapshot taken the
 * same way. An untouched rectangle goes through the same calculations both times, which is why its
 * offsets, width and height can be compared exactly.
 */
#include "qr/RectSnapshot.h"

namespace qr {

namespace {

constexpr float kNear = 1e-5f;

template <class Vector>
bool Near(Vector a, Vector b) {
    // Squared lengths are compared, which spares a root: the bound is 1e-5 squared, or 1e-10. A
    // NaN makes the comparison false and so counts as a change.
    return (a - b).SqrMagnitude() < kNear * kNear;
}

}  // namespace

RectSnapshot RectSnapshot::Of(const engine::ui::RectTransform& rt) {
    const engine::Vec2 min = rt.OffsetMin(), max = rt.OffsetMax(), size = rt.GetRect().Size();
    return {.LocalScale = rt.localScale,
            .SizeDelta = rt.sizeDelta,
            .LocalEulerAngles = rt.LocalEulerAngles(),
            .AnchoredPosition = rt.anchoredPosition,
            .offsetMinX = min.x,
            .offsetMaxX = max.x,
            .offsetMaxY = max.y,
            .offsetMinY = min.y,
            .Size = size,
            .Width = size.x,
            .Height = size.y};
}

bool RectSnapshot::Matches(const engine::ui::RectTransform& rt) const {
    const RectSnapshot now = Of(rt);
    return Near(now.LocalScale, LocalScale) && Near(now.SizeDelta, SizeDelta) &&
           Near(now.LocalEulerAngles, LocalEulerAngles) &&
           Near(now.AnchoredPosition, AnchoredPosition) && now.offsetMinX == offsetMinX &&
           now.offsetMaxX == offsetMaxX && now.offsetMaxY == offsetMaxY &&
           now.offsetMinY == offsetMinY && Near(now.Size, Size) && now.Width == Width &&
           now.Height == Height;
}

}  // namespace qr
