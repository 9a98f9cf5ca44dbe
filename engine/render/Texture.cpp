#include "engine/render/Texture.h"

#include <stb_image.h>

#include <cstring>
#include <stdexcept>

namespace engine {

std::shared_ptr<Texture> DecodePicture(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    if (bytes.empty() || bytes.size() > std::size_t(INT32_MAX))
        throw std::runtime_error("Failed to decode the picture: no picture data");
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr)
        throw std::runtime_error(std::string("Failed to decode the picture: ") +
                                 stbi_failure_reason());
    auto tex = std::make_shared<Texture>(w, h);
    std::memcpy(tex->Pixels().data(), data, std::size_t(w) * h * 4);
    stbi_image_free(data);
    return tex;
}

}  // namespace engine
