#include "engine/backends/picture/DecodePicture.h"

#include <stb_image.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kMaxMegapixels = 64;
constexpr std::string_view kPngMark = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegMark = "\xFF\xD8\xFF";
constexpr const char* kDamaged = "the picture is damaged or of a kind that cannot be decoded";

struct StbDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

const stbi_uc* Data(std::string_view bytes) {
    return reinterpret_cast<const stbi_uc*>(bytes.data());
}

}  // namespace

std::size_t CountPixels(std::string_view bytes) {
    // stb reads more kinds than we want to trust it with.
    if (!bytes.starts_with(kPngMark) && !bytes.starts_with(kJpegMark))
        throw std::runtime_error("the picture is neither a PNG nor a JPEG");
    int width = 0, height = 0;
    if (!std::in_range<int>(bytes.size()) ||
        !stbi_info_from_memory(Data(bytes), int(bytes.size()), &width, &height, nullptr))
        throw std::runtime_error(kDamaged);
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    if (pixels > kMaxMegapixels * 1'000'000)
        throw std::runtime_error("the picture of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels is larger than " +
                                 std::to_string(kMaxMegapixels) + " megapixels");
    return pixels;
}

std::shared_ptr<Texture> DecodePicture(std::string_view bytes) {
    CountPixels(bytes);  // refuses before anything is allocated
    int width = 0, height = 0;
    const std::unique_ptr<stbi_uc, StbDeleter> pixels(stbi_load_from_memory(
        Data(bytes), int(bytes.size()), &width, &height, nullptr, STBI_rgb_alpha));
    if (!pixels) throw std::runtime_error(kDamaged);
    auto picture = std::make_shared<Texture>(width, height);
    std::copy_n(pixels.get(), picture->Pixels().size(), picture->Pixels().data());
    return picture;
}

}  // namespace engine
