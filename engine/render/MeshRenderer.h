#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

struct Material {
    Color color{1, 1, 1, 1};
    // Stretched over the mesh and tinted by the colour. Without one nothing is drawn.
    std::shared_ptr<const Texture> picture;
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

// Draws a flat square, centred on its object in the x-z plane. The picture's
// right edge lies toward +x and its top toward +z.
class MeshRenderer : public Renderer {
public:
    static constexpr float kSide = 10;
};

}  // namespace engine
