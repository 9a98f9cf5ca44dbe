/*
 * Draws a test pattern as RGB bytes and has stb encode it as PNG or JPEG straight into a string.
 */
#include "engine/testing/PictureBytes.h"

#include <stb_image_write.h>

#include <algorithm>
#include <vector>

namespace engine::testkit {

namespace {
// stb may hand over a file in several pieces, so each is added to the end.
void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::string*>(ctx);
    out->append(static_cast<const char*>(data), std::size_t(size));
}

std::vector<unsigned char> Pattern(int w, int h) {
    std::vector<unsigned char> px(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(std::size_t(y) * w + x) * 3];
            // The max() avoids a division by zero in a picture one pixel wide. With w = 5, x = 2
            // gives 510 / 4 = 127.
            p[0] = (unsigned char)(x * 255 / std::max(1, w - 1));
            p[1] = (unsigned char)(y * 255 / std::max(1, h - 1));
            p[2] = ((x / 8 + y / 8) % 2) ? 255 : 0;
        }
    return px;
}
}  // namespace

std::string PngBytes(int width, int height) {
    std::string out;
    auto px = Pattern(width, height);
    stbi_write_png_to_func(Append, &out, width, height, 3, px.data(), width * 3);
    return out;
}

std::string JpegBytes(int width, int height) {
    std::string out;
    auto px = Pattern(width, height);
    stbi_write_jpg_to_func(Append, &out, width, height, 3, px.data(), 90);
    return out;
}

}  // namespace engine::testkit
