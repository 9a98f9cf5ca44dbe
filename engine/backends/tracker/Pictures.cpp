/*
 * Resizes grey pictures by their span, whatever their proportions, and gives the matrix that
 * carries points along.
 */
#include "engine/backends/tracker/Pictures.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace engine::tracking {

namespace {
constexpr double kSmallestHalvedSpan = 60;
}

cv::Matx33d Resizing(cv::Size from, cv::Size to) {
    const double x = double(to.width) / from.width;
    const double y = double(to.height) / from.height;
    // The shift keeps the pictures' edges, at -0.5, together: at half size the point 0.5, between
    // the first two pixels, goes to 0.5 * 0.5 - 0.25 = 0.
    return {x, 0, (x - 1) / 2, 0, y, (y - 1) / 2, 0, 0, 1};
}

double Span(cv::Size size) { return std::sqrt(double(size.width) * size.height); }

cv::Mat Resized(const cv::Mat& picture, double span) {
    const double factor = span / Span(picture.size());
    const cv::Size size(std::max(1, cvRound(picture.cols * factor)),
                        std::max(1, cvRound(picture.rows * factor)));
    cv::Mat copy;
    // Averaging areas is slow, and only needed where interpolation would skip pixels.
    cv::resize(picture, copy, size, 0, 0, factor < 0.6 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return copy;
}

Pyramid MakePyramid(const cv::Mat& grey) {
    Pyramid pyramid{grey};
    // A picture of 640 by 480 has a span of 554 and makes five in all, the last 40 by 30. The
    // first shares its pixels with the picture passed in.
    while (Span(pyramid.back().size()) > kSmallestHalvedSpan) {
        cv::Mat half;
        cv::pyrDown(pyramid.back(), half);
        pyramid.push_back(half);
    }
    return pyramid;
}

}  // namespace engine::tracking
