#pragma once

#include <functional>
#include <memory>

#include "engine/render/Texture.h"
#include "engine/runtime/Math.h"

namespace engine {

// A white shape with a smooth edge on a clear square of `side` pixels, to be
// tinted when drawn. `distance` tells how far a point lies outside the shape
// (negative: inside); the square reaches from -1 to 1, y up.
std::shared_ptr<Texture> PaintShape(int side, const std::function<float(Vec2)>& distance);

}  // namespace engine
