#pragma once

#include <memory>

#include "engine/backends/window/FrameCache.h"
#include "engine/backends/window/Sdl.h"
#include "engine/render/Texture.h"

namespace engine::window {

// The renderer's copies of the pictures on show, one for each thing that shows
// one. A picture is uploaded when it is new to that thing, not at every frame.
class Uploads {
public:
    explicit Uploads(SDL_Renderer& renderer) : renderer_(renderer) {}

    // Each side is divided by `shrink` first. Null when the renderer can't hold it.
    SDL_Texture* Of(const void* shownBy, std::shared_ptr<const Texture> picture, int shrink = 1);
    void EndFrame() { uploads_.EndFrame(); }

private:
    struct Upload {
        std::shared_ptr<const Texture> picture;  // held, so that no other can take its address
        int shrink = 1;
        int width = 0, height = 0;
        SdlPtr<SDL_Texture> texture;
    };

    void Fill(Upload& upload, const Texture& pixels);

    SDL_Renderer& renderer_;
    FrameCache<const void*, Upload> uploads_;
};

}  // namespace engine::window
