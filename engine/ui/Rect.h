#pragma once

#include <algorithm>

#include "engine/runtime/Math.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 Size() const { return {width, height}; }
    Vec2 Centre() const { return {x + width / 2, y + height / 2}; }

    // The largest rectangle in the proportions of `shape` that lies centred in this one.
    Rect Fit(Vec2 shape) const {
        const Vec2 size = shape * std::min(width / shape.x, height / shape.y);
        const Vec2 corner = Centre() - size * 0.5f;
        return {corner.x, corner.y, size.x, size.y};
    }
};

}  // namespace engine::ui
