#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "engine/backends/tracker/Descriptor.h"

namespace engine::tracking {

// A corner that can be known again from another distance and turned any way.
struct Feature {
    cv::Point2f at;
    float scale = 1;  // the picture's pixels to one pixel of the copy it was seen in
    float angle = 0;  // radians
    Descriptor descriptor{};
};

// At most `count` features that show in `copy`, a resized copy of a grey picture of `size`, placed
// in that picture. They are spread evenly, so that a faint page in front of a busy
// room gets its share. Where `mask` (of any size; may be empty) is 0, none is taken.
std::vector<Feature> FindFeatures(const cv::Mat& copy, cv::Size size, int count,
                                  const cv::Mat& mask = {});

}  // namespace engine::tracking
