#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/render/Texture.h"

// PNG and JPEG pictures, from the bytes of their files; for any thread. Both
// functions throw std::runtime_error, with the reason, for what is no such
// picture and for one above 64 megapixels.
namespace engine {

// Reads no more than the header.
std::size_t CountPixels(std::string_view bytes);

std::shared_ptr<Texture> DecodePicture(std::string_view bytes);

}  // namespace engine
