#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

// A pinhole camera at the scene's origin. In its space x points right, y up
// and z into the scene.
struct Projection {
    float focalLength = 1;  // pixels
    Vec2 centre{};          // where the z axis meets the picture

    // Where a point with z above 0 shows in the picture: in pixels from the
    // picture's top-left corner (the first pixel's centre is 0.5, 0.5), y down.
    Vec2 Project(Vec3 p) const {
        return {centre.x + focalLength * p.x / p.z, centre.y - focalLength * p.y / p.z};
    }
};

// The camera's picture behind everything else, with the projection through
// which the scene's meshes are drawn over it. While a scene shows one, the
// tracker holds the camera and keeps both in step with its poses.
class Backdrop : public Component {
public:
    std::shared_ptr<const Texture> picture;
    Projection projection;
    Color surround{0, 0, 0, 1};  // where the picture does not reach
};

}  // namespace engine
