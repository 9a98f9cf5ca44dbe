#pragma once

#include <opencv2/core.hpp>
#include <vector>

// Resizing grey pictures, and carrying points from one to another. Throughout the tracker, (0, 0)
// is the centre of a picture's first pixel.
namespace engine::tracking {

inline cv::Point2d Apply(const cv::Matx33d& homography, cv::Point2d point) {
    const cv::Vec3d moved = homography * cv::Vec3d(point.x, point.y, 1);
    return {moved[0] / moved[2], moved[1] / moved[2]};
}

// Takes the points of a picture to those of its resized copy.
cv::Matx33d Resizing(cv::Size from, cv::Size to);

// The side of a square of the same area: one measure for upright and for wide pictures.
double Span(cv::Size size);

// A copy of the same proportions with the given span, free of aliasing.
cv::Mat Resized(const cv::Mat& picture, double span);

// A camera picture and its halvings: point p of the first lies at p / 2^i in the i-th.
using Pyramid = std::vector<cv::Mat>;
Pyramid MakePyramid(const cv::Mat& grey);

}  // namespace engine::tracking
