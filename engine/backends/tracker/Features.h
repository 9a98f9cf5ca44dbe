#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace engine::tracking {

using FileDescriptor = std::array<std::uint64_t, 4>;

// A corner that can be known again from another distance and turned any way.
struct Feature {
    cv::Point2f at;
    float scale = 1;  // the picture's pixels to one pixel of the copy it was seen in
    float angle = 0;  // radians
    FileDescriptor descriptor{};
};

// At most `count` features of a grey picture, as they show in `copy`, a resized copy of it, and
// placed in a picture of `size`. They are spread evenly, so that a faint page in front of a busy
// room gets its share. Where `mask` (of any size; may be empty) is 0, none is taken.
std::vector<Feature> FindFeatures(const cv::Mat& copy, cv::Size size, int count,
                                  const cv::Mat& mask = {});

}  // namespace engine::tracking
