#pragma once

#include <array>
#include <opencv2/core.hpp>

namespace engine::tracking {

// Top-left, top-right, bottom-right, bottom-left.
using Corners = std::array<cv::Point2d, 4>;

// Where each place of a page (see PlacesToPixels) lies in the camera picture: a homography, which
// is all that a flat page needs, after a smooth shift within the page for one that is bent.
struct Warp {
    static constexpr int kBendTerms = 9;
    using Terms = cv::Vec<double, kBendTerms>;

    cv::Matx33d homography = cv::Matx33d::eye();
    cv::Matx<double, 2, kBendTerms> bend;  // the shift in x and y for each of BendTerms

    static Terms BendTerms(cv::Point2d place);

    cv::Point2d operator()(cv::Point2d place) const;
    Corners PageCorners() const;
    // Whether a camera can see the front of a page like this.
    bool IsPlausible() const;
};

// Whether the centre of either outline lies within the other.
bool Overlap(const Corners& a, const Corners& b);

}  // namespace engine::tracking
