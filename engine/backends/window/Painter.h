#pragma once

#include <memory>

#include "engine/backends/window/Sdl.h"
#include "engine/backends/window/Typesetter.h"
#include "engine/backends/window/Uploads.h"
#include "engine/render/Backdrop.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Layout.h"

namespace engine::window {

// Draws a scene: the backdrop, whole and undistorted, its meshes over it, and
// the widgets over both.
class Painter {
public:
    // What the window adds to the scene.
    struct Feedback {
        const ui::Button* underPointer = nullptr;
        float pulse = 0;  // strength of the glow at the edge, 0 to 1
    };

    explicit Painter(SDL_Renderer& renderer);
    void Paint(const Scene& scene, Vec2 screen, const Feedback& feedback);

private:
    void PaintView(const Scene& scene, const Backdrop& backdrop, Vec2 screen);
    void PaintMesh(const MeshRenderer& mesh, const Backdrop& backdrop, const ui::Rect& view);
    void PaintBox(const ui::Placed& at, Color color, float cornerRadius);
    void PaintPicture(const ui::Placed& at, const ui::Picture& picture);
    void PaintLabel(const ui::Placed& at, const ui::Label& label);
    void PaintPulse(Vec2 screen, float strength);
    // Fills `rect` of the placed object with the part `uv` of the texture, or plain without one.
    void Fill(const ui::Placed& at, const ui::Rect& rect, Color color,
              SDL_Texture* texture = nullptr, const ui::Rect& uv = {0, 0, 1, 1});

    SDL_Renderer& renderer_;
    Uploads uploads_;
    Typesetter typesetter_;
    std::shared_ptr<const Texture> disc_;  // its quarters are the boxes' corners
};

}  // namespace engine::window
