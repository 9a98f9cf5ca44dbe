#pragma once

#include <filesystem>
#include <functional>
#include <opencv2/core/mat.hpp>
#include <vector>

namespace tools::sample {

inline constexpr int kFrameRate = 30;
inline constexpr int kSampleRate = 44100;

// Has the ffmpeg program write an H.264 MP4 of `seconds`, whose BGR frames,
// all of `size` (even numbers), are drawn by `frameAt(time)`. `sound` holds
// mono samples for an AAC track, or nothing. Throws when ffmpeg fails.
void WriteVideo(const std::filesystem::path& file, cv::Size size, double seconds,
                const std::function<cv::Mat(double)>& frameAt,
                const std::vector<float>& sound = {});

}  // namespace tools::sample
