#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

namespace engine::tracking {

// The look of a small patch: its lowest spatial frequencies, as a vector of one fixed length.
// Sums over the patch bear noise and blur better than comparisons of single pixels do, above all
// on plain pages, where most pixels are alike.
using Descriptor = std::array<std::int8_t, 32>;
inline constexpr int kDescriptorLength = 180;

// How far from its centre a patch reaches; small, so that a distant page still holds whole ones.
inline constexpr int kPatchRadius = 12;

// The direction, in radians, in which the patch around a point is brightest.
float PatchDirection(const cv::Mat& picture, cv::Point centre);

// The patch of a smoothed picture, turned by `angle`.
Descriptor DescribePatch(const cv::Mat& smooth, cv::Point centre, float angle);

// The cosine between two descriptors, from -1 to 1.
inline float Similarity(const Descriptor& a, const Descriptor& b) {
    int sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return float(sum) * (1.0f / (kDescriptorLength * kDescriptorLength));
}

}  // namespace engine::tracking
