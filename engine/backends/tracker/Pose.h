#pragma once

#include "engine/backends/tracker/Warp.h"
#include "engine/render/Backdrop.h"
#include "engine/runtime/Transform.h"

namespace engine::tracking {

// The projection of an ordinary lens, for a camera that nobody has calibrated.
Projection AssumedProjection(const Texture& picture);

// Places a page of `size` in the camera's space so that its corners project exactly onto
// `corners`. Whatever the real lens does otherwise goes into the scale and the shear.
void PlacePage(Transform& transform, Vec2 size, const Corners& corners,
               const Projection& projection);

}  // namespace engine::tracking
