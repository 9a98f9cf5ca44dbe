/*
 * Finds where a warp puts one cell, picks the halving of the camera picture that suits its size
 * and reads the cell there. SlideOnto then repeats match and read, each time from the first centre
 * plus the total offset. It needs a cell that was read, so InPicture comes first.
 */
#include "engine/backends/tracker/CellView.h"

namespace engine::tracking {

namespace {
constexpr double kLargestPixel = 3.5;  // camera pixels to one of the cell, by area
constexpr int kMostSteps = 5;
constexpr double kLongestStep = 1.5;  // pixels
constexpr double kSettledStep = 0.1;
}  // namespace

CellView::CellView(const Pyramid& frame, const Warp& warp, cv::Point2d place, cv::Size level)
    : picture_(&frame.front()), centre_(warp(place)) {
    const cv::Point2d across = warp(place + cv::Point2d(2.0 / level.width, 0)) - centre_;
    const cv::Point2d down = warp(place + cv::Point2d(0, 2.0 / level.height)) - centre_;
    axes_ = {across.x, down.x, across.y, down.y};
    // Halving quarters the area: a determinant of 10 becomes 2.5 and the loop stops.
    for (; picture_ != &frame.back() && cv::determinant(axes_) > kLargestPixel; ++picture_) {
        axes_ *= 0.5;
        centre_ *= 0.5;
    }
    seen_ = Cell::Read(*picture_, centre_, axes_);
}

cv::Vec2d CellView::SlideOnto(const Cell& printed) {
    cv::Vec2d offset;
    for (int steps = 1;; ++steps) {
        const cv::Vec2d step = printed.StepToMatch(*seen_);
        const double length = cv::norm(step);
        offset += length > kLongestStep ? step * (kLongestStep / length) : step;
        // The last step is in the offset but not in the view: seen_ stays as read before it.
        if (length < kSettledStep || steps == kMostSteps) return offset;
        const auto moved = Cell::Read(*picture_, centre_ + cv::Point2d(axes_ * offset), axes_);
        if (!moved) return offset;
        seen_ = moved;
    }
}

}  // namespace engine::tracking
