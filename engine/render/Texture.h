#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Ref.h"

namespace engine {

// An RGBA picture, 4 bytes a pixel, rows from the top.
class Texture : public Live {
public:
    // Throws std::invalid_argument for a negative size.
    Texture(int width, int height)
        : width_(Checked(width)),
          height_(Checked(height)),
          pixels_(std::size_t(width_) * std::size_t(height_) * 4) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Whether the pixels stay readable by the app (the tracker needs them).
    bool readable = true;

    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

private:
    static int Checked(int side) {
        if (side < 0) throw std::invalid_argument("a texture can't have a negative size");
        return side;
    }

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// Decodes a PNG or JPEG picture. Throws std::runtime_error with the reason
// when the bytes are not a picture.
std::shared_ptr<Texture> DecodePicture(std::span<const std::uint8_t> bytes);

}  // namespace engine
