#pragma once

#include <opencv2/core/mat.hpp>

// The pictures of the sample book, "Pip and the Fallen Star", drawn afresh at
// any size, as BGR. The same call always gives the same picture.
namespace tools::sample {

inline constexpr int kStoryPages = 6;
inline const cv::Size kPageSize(1000, 1400);

// Page `index` (from 0) as printed. After the story's last page its scenes come
// round again, laid out anew, so that any number of pages can be told apart.
cv::Mat DrawPage(int index, cv::Size size = kPageSize);
// The same page come alive; `phase` runs from 0 to 1 over one seamless loop.
cv::Mat DrawLivePage(int index, cv::Size size, float phase);

cv::Mat DrawCover(cv::Size size = kPageSize);
// The book's back, with the picture of its QR code, margin included.
cv::Mat DrawBack(const cv::Mat& qrCode, cv::Size size = kPageSize);

}  // namespace tools::sample
