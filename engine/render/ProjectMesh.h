#pragma once

#include <vector>

#include "engine/render/Backdrop.h"
#include "engine/runtime/Transform.h"

namespace engine {

struct MeshVertex {
    Vec2 pixel;      // in the camera's picture
    Vec2 uv;         // in the mesh's picture, from its top-left corner, within 0 to 1
    float coverage;  // falls to 0 across the outline, which smooths it
};

// A mesh renderer's square as the camera sees it: triangles, three vertices
// each, small enough to look right when each is drawn without perspective, and
// cut to the camera's picture.
std::vector<MeshVertex> ProjectMesh(const Transform& transform, const Projection& projection,
                                    Vec2 pictureSize);

}  // namespace engine
