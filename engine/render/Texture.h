#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Ref.h"

namespace engine {

// An RGBA picture, 4 bytes a pixel, rows from the top.
class Texture : public Live {
public:
    // Throws std::invalid_argument for a negative size.
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Whether the pixels stay readable by the app (the tracker needs them).
    bool readable = true;

    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
