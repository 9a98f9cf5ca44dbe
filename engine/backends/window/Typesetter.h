#pragma once

#include <string>

#include "engine/backends/window/FrameCache.h"
#include "engine/backends/window/Sdl.h"
#include "engine/ui/Widgets.h"

namespace engine::window {

// Turns labels into white pictures of their text, at the screen's own
// resolution, and keeps each for as long as it is shown.
class Typesetter {
public:
    struct Text {
        SdlPtr<SDL_Texture> texture;  // null when there is nothing to show
        Vec2 size;                    // pixels; taller than the box when even small type overflows
    };

    // Throws when the fonts can't be opened.
    explicit Typesetter(SDL_Renderer& renderer);

    const Text& Set(const ui::Label& label, Vec2 boxPixels, float pixelsPerUnit);
    void EndFrame() { texts_.EndFrame(); }

private:
    struct Order {
        std::string text;
        int fontPixels, width, height;
        bool bold, centred;
        friend auto operator<=>(const Order&, const Order&) = default;
    };

    Text Render(const Order& order);

    SDL_Renderer& renderer_;
    SdlPtr<TTF_Font> regular_, bold_;
    FrameCache<Order, Text> texts_;
};

}  // namespace engine::window
