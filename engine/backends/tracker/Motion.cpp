/*
 * Predicts a page's new warp from the cells that agreed in its last alignment. Their places are
 * followed by optical flow at one reduced size, scaled back to full pixels and fitted with a
 * single affine motion, which is applied on top of the old homography. Each stage gives up with
 * nothing when too few points are left.
 */
#include "engine/backends/tracker/Motion.h"

#include <algorithm>
#include <opencv2/calib3d.hpp>
#include <opencv2/video/tracking.hpp>

namespace engine::tracking {

namespace {

constexpr double kLargestSpan = 400;  // of the halving that the flow is measured in
constexpr std::size_t kMostPoints = 32;
constexpr int kFewestPoints = 5;
constexpr int kWindow = 12;
constexpr int kFlowLevels = 3;
constexpr double kTolerance = 1.5;  // pixels of that halving

}  // namespace

std::optional<Warp> CarryOver(const Alignment& alignment, const Pyramid& from, const Pyramid& to) {
    // A 1280 by 720 picture has spans of 960, 480 and 240, so two halvings are used and shrink is
    // 1/4. MakePyramid goes on down to a span of 60, which ends this loop.
    std::size_t halvings = 0;
    while (Span(from[halvings].size()) > kLargestSpan) ++halvings;
    const double shrink = 1.0 / (1 << halvings);

    std::vector<cv::Point2f> agreeing, before, after;
    for (const auto& cell : alignment.cells)
        if (cell.agrees) agreeing.emplace_back(alignment.warp(cell.place) * shrink);
    const std::size_t count = std::min(agreeing.size(), kMostPoints);
    if (count < kFewestPoints) return std::nullopt;
    // Of 100 agreeing cells this takes numbers 0, 3, 6 and so on up to 96, and not just the first
    // 32.
    for (std::size_t i = 0; i < count; ++i) before.push_back(agreeing[i * agreeing.size() / count]);

    std::vector<uchar> good;
    cv::calcOpticalFlowPyrLK(from[halvings], to[halvings], before, after, good, cv::noArray(),
                             {kWindow, kWindow}, kFlowLevels,
                             {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.05});
    std::vector<cv::Point2f> starts, ends;
    for (std::size_t i = 0; i < count; ++i) {
        if (!good[i]) continue;
        starts.push_back(before[i] / shrink);
        ends.push_back(after[i] / shrink);
    }
    if (starts.size() < kFewestPoints) return std::nullopt;

    const cv::Mat affine =
        cv::estimateAffine2D(starts, ends, good, cv::RANSAC, kTolerance / shrink, 100);
    // The mask now marks the inliers. They are counted against all the points sent out: of 32 at
    // least 10 must move as one, of 12 still 5.
    if (affine.empty() || cv::countNonZero(good) < std::max(kFewestPoints, int(count) / 3))
        return std::nullopt;
    cv::Matx33d motion = cv::Matx33d::eye();
    std::copy_n(affine.ptr<double>(), 6, motion.val);
    const Warp moved{motion * alignment.warp.homography, alignment.warp.bend};
    return moved.IsPlausible() ? std::optional(moved) : std::nullopt;
}

}  // namespace engine::tracking
