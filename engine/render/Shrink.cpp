/*
 * Averages evenly spaced pixels of each square, at most 16, so a large factor costs no more per
 * result pixel than a factor of 4.
 */
#include "engine/render/Shrink.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kMostSamples = 4;  // along each side of a square
}

Texture Shrink(const Texture& picture, int factor) {
    const int width = picture.Width(), height = picture.Height();
    const int samples = std::min(factor, kMostSamples);
    Texture small(std::max(1, width / factor), std::max(1, height / factor));
    std::uint8_t* out = small.Pixels().data();
    for (int y = 0; y < small.Height(); ++y) {
        for (int x = 0; x < small.Width(); ++x) {
            int sum[4] = {};
            for (int j = 0; j < samples; ++j) {
                // With factor 8 the samples lie 0, 2, 4 and 6 pixels into the square. A picture
                // lower than one square still gives a row, so the index is held to the last line.
                const std::size_t row = std::min(y * factor + j * factor / samples, height - 1);
                for (int i = 0; i < samples; ++i) {
                    const int column = std::min(x * factor + i * factor / samples, width - 1);
                    const std::uint8_t* pixel = &picture.Pixels()[(row * width + column) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += pixel[c];
                }
            }
            for (int channel : sum) *out++ = std::uint8_t(channel / (samples * samples));
        }
    }
    return small;
}

}  // namespace engine
