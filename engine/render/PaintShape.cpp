/*
 * Turns a signed distance into the alpha of white pixels, asking for it once per pixel, at the
 * pixel's centre.
 */
#include "engine/render/PaintShape.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Texture> PaintShape(int side, const std::function<float(Vec2)>& distance) {
    auto shape = std::make_shared<Texture>(side, side);
    const float half = side / 2.0f;
    std::uint8_t* pixel = shape->Pixels().data();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x, pixel += 4) {
            const float pixelsOutside =
                half * distance({(x + 0.5f) / half - 1, 1 - (y + 0.5f) / half});
            std::fill_n(pixel, 3, 255);
            // Alpha fades over one pixel: half a pixel inside gives 255, the edge itself 127, half
            // a pixel outside 0.
            pixel[3] = std::uint8_t(255 * std::clamp(0.5f - pixelsOutside, 0.0f, 1.0f));
        }
    }
    return shape;
}

}  // namespace engine
