/*
 * Makes one stretched and scaled copy of a camera picture and gathers features from it at three
 * sizes. The turn picks the stretch, and the zoom picks the pyramid level to start from. One
 * matrix, from full-size frame pixels to the view, carries the taken outlines into the mask, and
 * its inverse goes out with the features.
 */
#include "engine/backends/tracker/SearchView.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace engine::tracking {

namespace {

constexpr double kSearchSpan = 560;  // about 640 x 480; larger pictures are scaled down to it

struct Stretch {
    double along, across;  // the factors in the direction, and at right angles to it
    double degrees;
};
constexpr Stretch kTurns[] = {{1, 1, 0},     {1.35, 0.9, 90}, {1.35, 0.9, 0},
                              {1.4, 1.4, 0}, {1.35, 0.9, 45}, {1.35, 0.9, 135}};

// Pages are learned at many sizes, so a few are enough here.
constexpr int kFeatureCounts[] = {1300, 600, 300};
constexpr double kSizeStep = 1.55;
constexpr double kSmallestZoom = 0.55;  // below it, start from the next halving
constexpr int kMaskShrink = 4;

// The stretch as a map onto a picture that just holds the stretched one.
std::pair<cv::Matx33d, cv::Size> Stretching(const Stretch& stretch, double zoom, cv::Size size) {
    // Turn the direction onto the x axis, scale, turn back. For 640 x 480 stretched by 1.35 and
    // 0.9 at 45 degrees, right is (720, 144) and down is (108, 540), so the view is 828 x 684.
    const double c = std::cos(stretch.degrees * CV_PI / 180);
    const double s = std::sin(stretch.degrees * CV_PI / 180);
    const cv::Matx22d m = cv::Matx22d(c, -s, s, c) *
                          cv::Matx22d(stretch.along * zoom, 0, 0, stretch.across * zoom) *
                          cv::Matx22d(c, s, -s, c);
    const cv::Vec2d right = m * cv::Vec2d(size.width, 0), down = m * cv::Vec2d(0, size.height);
    // At 135 degrees the mixed terms are negative, so the picture is moved back to start at 0. The
    // 0.01 keeps rounding noise from adding a pixel.
    return {
        {m(0, 0), m(0, 1), -std::min(0.0, down[0]), m(1, 0), m(1, 1), -std::min(0.0, right[1]), 0,
         0, 1},
        {cvCeil(right[0] + std::abs(down[0]) - 0.01), cvCeil(down[1] + std::abs(right[1]) - 0.01)}};
}

cv::Mat MaskOut(const std::vector<Corners>& taken, const cv::Matx33d& toView, cv::Size view) {
    if (taken.empty()) return {};
    cv::Mat mask(view / kMaskShrink + cv::Size(1, 1), CV_8U, cv::Scalar(255));
    const cv::Matx33d toMask = Resizing(view, mask.size()) * toView;
    for (const Corners& corners : taken) {
        std::vector<cv::Point> outline;
        for (cv::Point2d corner : corners) outline.emplace_back(Apply(toMask, corner));
        cv::fillConvexPoly(mask, outline, 0);
    }
    return mask;
}

}  // namespace

SearchView MakeSearchView(const Pyramid& frame, unsigned turn, const std::vector<Corners>& taken) {
    const Stretch& stretch = kTurns[turn % std::size(kTurns)];
    double zoom = std::min(1.0, kSearchSpan / Span(frame[0].size()));
    std::size_t halvings = 0;
    // With zoom 0.3 and across 0.9, both 0.27 and 0.54 are too small, so zoom ends at 1.2 on the
    // level halved twice, which the pyramid must have.
    for (; zoom * stretch.across < kSmallestZoom; zoom *= 2) ++halvings;
    const cv::Mat& source = frame[halvings];

    const auto [sourceToView, size] = Stretching(stretch, zoom, source.size());
    cv::Mat copy;
    cv::warpAffine(source, copy, sourceToView.get_minor<2, 3>(0, 0), size);
    const double shrink = 1.0 / (1 << halvings);
    const cv::Matx33d toView = sourceToView * cv::Matx33d::diag({shrink, shrink, 1});
    const cv::Mat mask = MaskOut(taken, toView, size);

    SearchView view{{}, toView.inv()};
    for (int count : kFeatureCounts) {
        // The copy shrinks from pass to pass but size stays, so one mask and one toFrame serve the
        // features of all three.
        const auto features = FindFeatures(copy, size, count, mask);
        view.features.insert(view.features.end(), features.begin(), features.end());
        copy = Resized(copy, Span(copy.size()) / kSizeStep);
    }
    return view;
}

}  // namespace engine::tracking
