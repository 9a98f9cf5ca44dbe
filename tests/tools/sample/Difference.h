#pragma once

#include <opencv2/core.hpp>

// How far two pictures of one size are apart, in levels of 255 on average.
inline double Difference(const cv::Mat& a, const cv::Mat& b) {
    return cv::norm(a, b, cv::NORM_L1) / double(a.total() * a.channels());
}
