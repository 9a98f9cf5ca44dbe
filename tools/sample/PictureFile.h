#pragma once

#include <filesystem>
#include <opencv2/core/mat.hpp>

// BGR pictures on disk. Both throw when the file can't be had.
namespace tools::sample {

void WriteJpeg(const std::filesystem::path& file, const cv::Mat& picture);
// PNG or JPEG.
cv::Mat ReadPicture(const std::filesystem::path& file);

}  // namespace tools::sample
