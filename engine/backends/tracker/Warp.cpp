/*
 * Maps places on a page, which run from -1 to 1 both ways, into the camera picture, and judges the
 * outlines that result. A place is first shifted by the bend and then sent through the homography,
 * so perspective acts on the bend too. The tests on outlines rely on corners that run clockwise as
 * seen in the picture.
 */
#include "engine/backends/tracker/Warp.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/tracker/Pictures.h"

namespace engine::tracking {

namespace {

const Corners kCornerPlaces{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
constexpr double kMostDepthRatio = 5;     // of the farthest corner to the nearest
constexpr double kFlattestCorner = 0.25;  // the sine of its angle
constexpr double kShortestSide = 12;      // pixels

bool HoldsCentreOf(const Corners& outline, const Corners& other) {
    const cv::Point2d centre = (other[0] + other[1] + other[2] + other[3]) / 4;
    for (int i = 0; i < 4; ++i)
        if ((outline[(i + 1) % 4] - outline[i]).cross(centre - outline[i]) < 0) return false;
    return true;
}

}  // namespace

// Legendre polynomials: none of them repeats what another, or a plain move of the page, can do.
Warp::Terms Warp::BendTerms(cv::Point2d place) {
    const auto second = [](double t) { return 1.5 * t * t - 0.5; };
    const auto third = [](double t) { return (2.5 * t * t - 1.5) * t; };
    const auto fourth = [](double t) { return (4.375 * t * t - 3.75) * t * t + 0.375; };
    const double x = place.x, y = place.y;
    return {second(x),     second(y),     x * y,     third(x), third(y),
            second(x) * y, second(y) * x, fourth(x), fourth(y)};
}

cv::Point2d Warp::operator()(cv::Point2d place) const {
    return Apply(homography, place + cv::Point2d(bend * BendTerms(place)));
}

Corners Warp::PageCorners() const {
    Corners corners;
    std::ranges::transform(kCornerPlaces, corners.begin(), *this);
    return corners;
}

bool Warp::IsPlausible() const {
    const double lean =
        (std::abs(homography(2, 0)) + std::abs(homography(2, 1))) / std::abs(homography(2, 2));
    // Relative to the centre, the corners' depths lie between 1 - lean and 1 + lean. A lean of 0.6
    // passes (1.6 < 2) and 0.7 does not (1.7 > 1.5); the negated test also turns down NaN.
    if (!(1 + lean < kMostDepthRatio * (1 - lean))) return false;
    const Corners corners = PageCorners();
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d in = corners[i] - corners[(i + 3) % 4];
        const cv::Point2d out = corners[(i + 1) % 4] - corners[i];
        // The cross product is positive only for a right turn in the picture, so a page seen from
        // behind fails.
        if (!(cv::norm(in) > kShortestSide &&
              in.cross(out) > kFlattestCorner * cv::norm(in) * cv::norm(out)))
            return false;
    }
    return true;
}

// Both ways are tried, since a small outline in the corner of a large one misses the large one's
// centre.
bool Overlap(const Corners& a, const Corners& b) {
    return HoldsCentreOf(a, b) || HoldsCentreOf(b, a);
}

}  // namespace engine::tracking
