#pragma once

#include "engine/runtime/Math.h"
#include "engine/ui/RectTransform.h"

namespace qr {

// A rectangle's values at one moment, to tell later whether anything has moved,
// resized, scaled or turned it.
struct RectSnapshot {
    engine::Vec3 LocalScale;
    engine::Vec2 SizeDelta;
    engine::Vec3 LocalEulerAngles;
    engine::Vec2 AnchoredPosition;
    float offsetMinX = 0, offsetMaxX = 0, offsetMaxY = 0, offsetMinY = 0;
    engine::Vec2 Size;
    float Width = 0, Height = 0;

    static RectSnapshot Of(const engine::ui::RectTransform& rt);
    // Vectors match when they lie less than 1e-5 apart, single numbers only exactly.
    bool Matches(const engine::ui::RectTransform& rt) const;
};

}  // namespace qr
