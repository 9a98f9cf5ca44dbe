#pragma once

#include <filesystem>
#include <opencv2/core/types.hpp>

namespace tools::sample {

// Page `index` come alive, with a music-box tune of its own: picture and sound
// both run on without a seam when the clip loops.
void WriteClip(const std::filesystem::path& file, int index, cv::Size size, double seconds);

}  // namespace tools::sample
