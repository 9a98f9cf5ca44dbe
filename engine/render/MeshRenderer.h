#pragma once

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

struct Material {
    Color color{1, 1, 1, 1};
};

// What draws an object; Enabled() switches it on and off. Each renderer has
// a material of its own, so one surface can fade without touching its copies.
class Renderer : public Component {
public:
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

private:
    Material material_;
};

// Draws a flat mesh (the video surfaces are quads).
class MeshRenderer : public Renderer {};

}  // namespace engine
