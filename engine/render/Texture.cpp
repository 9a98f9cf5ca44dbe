#include "engine/render/Texture.h"

#include <stb_image.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace engine {

namespace {
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};
}  // namespace

std::shared_ptr<Texture> DecodePicture(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    if (bytes.empty() || bytes.size() > std::size_t(INT32_MAX))
        throw std::runtime_error("Failed to decode the picture: no picture data");
    // stb reads more kinds than the app serves; the others are not pictures here
    using namespace std::string_view_literals;
    if (!StartsWith(bytes, "\x89PNG\r\n\x1a\n"sv) && !StartsWith(bytes, "\xFF\xD8\xFF"sv))
        throw std::runtime_error("Failed to decode the picture: not a PNG or JPEG picture");
    std::unique_ptr<stbi_uc, StbFree> data(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4));
    if (!data)
        throw std::runtime_error(std::string("Failed to decode the picture: ") +
                                 stbi_failure_reason());
    auto tex = std::make_shared<Texture>(w, h);
    std::memcpy(tex->Pixels().data(), data.get(), std::size_t(w) * h * 4);
    return tex;
}

}  // namespace engine
