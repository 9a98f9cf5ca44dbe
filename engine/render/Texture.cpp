/*
 * Sizes a texture's pixel buffer, which starts out as all zeros: clear black.
 */
#include "engine/render/Texture.h"

#include <stdexcept>

namespace engine {
namespace {

std::size_t ByteCount(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("a texture can't have a negative size");
    // Widened before multiplying: 30000 x 30000 pixels already need more bytes than a 32-bit int
    // can count.
    return std::size_t(width) * std::size_t(height) * 4;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(ByteCount(width, height)) {}

}  // namespace engine
