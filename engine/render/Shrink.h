#pragma once

#include "engine/render/Texture.h"

namespace engine {

// The picture with each side divided by `factor`, a pixel for each square of
// that many. The work depends on the result's size, not on the picture's.
Texture Shrink(const Texture& picture, int factor);

}  // namespace engine
