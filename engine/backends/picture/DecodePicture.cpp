/*
 * Turns the bytes of a PNG or JPEG into an RGBA texture. ReadSize checks the leading bytes and the
 * size in the header, so an oversized picture is refused before memory is taken for its pixels.
 * DecodePicture then makes the texture and picks a decoder by the same leading bytes. The decoders
 * fill that texture or return false, which ends in a single exception.
 */
#include "engine/backends/picture/DecodePicture.h"

#include <png.h>
#include <stb_image.h>
#include <turbojpeg.h>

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

struct TurboJpegDeleter {
    void operator()(tjhandle decoder) const { tjDestroy(decoder); }
};

struct PngDeleter {
    void operator()(png_image* image) const { png_image_free(image); }
};

struct Size {
    int width = 0, height = 0;
    // Widened before multiplying: 65535 x 65535 would overflow an int.
    std::size_t Pixels() const { return std::size_t(width) * std::size_t(height); }
};

const stbi_uc* Data(std::string_view bytes) {
    return reinterpret_cast<const stbi_uc*>(bytes.data());
}

Size ReadSize(std::string_view bytes) {
    // stb reads more kinds than we want to trust it with.
    if (!bytes.starts_with(kPngMark) && !bytes.starts_with(kJpegMark))
        throw std::runtime_error("the picture is neither a PNG nor a JPEG");
    Size size;
    // stb takes the length as an int. This check also covers the same cast in DecodeWithStb, which
    // runs only after ReadSize.
    if (!std::in_range<int>(bytes.size()) ||
        !stbi_info_from_memory(Data(bytes), int(bytes.size()), &size.width, &size.height, nullptr))
        throw std::runtime_error(kDamaged);
    if (size.Pixels() > kMaxMegapixels * 1'000'000)
        throw std::runtime_error("the picture of " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + " pixels is larger than " +
                                 std::to_string(kMaxMegapixels) + " megapixels");
    return size;
}

// Several times faster than stb, and needs no second copy of the pixels. It
// leaves CMYK and files with any flaw to stb.
bool DecodeWithTurboJpeg(std::string_view bytes, Texture& picture) {
    const std::unique_ptr<void, TurboJpegDeleter> decoder(tjInitDecompress());
    // A pitch of 0 means rows without padding, as the texture has them. The flag turns a mere
    // warning into a failure, and stb then overwrites whatever rows were already written.
    return decoder && tjDecompress2(decoder.get(), Data(bytes), bytes.size(),
                                    picture.Pixels().data(), picture.Width(), /*pitch=*/0,
                                    picture.Height(), TJPF_RGBA, TJFLAG_STOPONWARNING) == 0;
}

// Row by row. stb first inflates all the data, which a small file can make gigabytes.
bool DecodeWithLibpng(std::string_view bytes, Texture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Frees what libpng allocates for reading, on every return; the struct itself stays on the
    // stack.
    const std::unique_ptr<png_image, PngDeleter> reading(&image);
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    // Without this, libpng takes 16-bit samples that carry no colour information as linear, and
    // they come out too bright. It has to be set after the begin call.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // The finishing call isn't told how large the buffer is, so the sizes must agree first: 100 x
    // 50 pixels need 20,000 bytes.
    return PNG_IMAGE_SIZE(image) == picture.Pixels().size() &&
           png_image_finish_read(&image, nullptr, picture.Pixels().data(), 0, nullptr);
}

bool DecodeWithStb(std::string_view bytes, Texture& picture) {
    Size size;
    const std::unique_ptr<stbi_uc, StbDeleter> pixels(stbi_load_from_memory(
        Data(bytes), int(bytes.size()), &size.width, &size.height, nullptr, STBI_rgb_alpha));
    if (!pixels || size.width != picture.Width() || size.height != picture.Height()) return false;
    std::copy_n(pixels.get(), picture.Pixels().size(), picture.Pixels().data());
    return true;
}

}  // namespace

std::size_t CountPixels(std::string_view bytes) { return ReadSize(bytes).Pixels(); }

std::shared_ptr<Texture> DecodePicture(std::string_view bytes) {
    const Size size = ReadSize(bytes);
    auto picture = std::make_shared<Texture>(size.width, size.height);
    // Only a JPEG gets a second try; a PNG that libpng rejects is reported as damaged.
    const bool decoded = bytes.starts_with(kPngMark) ? DecodeWithLibpng(bytes, *picture)
                                                     : DecodeWithTurboJpeg(bytes, *picture) ||
                                                           DecodeWithStb(bytes, *picture);
    if (!decoded) throw std::runtime_error(kDamaged);
    return picture;
}

}  // namespace engine
