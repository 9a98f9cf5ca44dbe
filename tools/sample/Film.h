#pragma once

#include <filesystem>
#include <opencv2/core/mat.hpp>

#include "tools/sample/FilmPlan.h"

namespace tools::sample {

// Shoots `plan` into an MP4 without sound; `qrCode` is printed on the book's back.
void WriteFilm(const std::filesystem::path& file, const FilmPlan& plan, const cv::Mat& qrCode);

}  // namespace tools::sample
