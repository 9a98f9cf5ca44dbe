#include "tools/sample/FilmPlan.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/affine.hpp>

namespace tools::sample {

namespace {

constexpr double kBackSeconds = 3;
constexpr double kSlideSeconds = 0.6;
constexpr double kEmptySeconds = 0.5;

constexpr double kFocalLength = 576;  // in pixels
// In page widths.
constexpr double kDistance = 2.07;
constexpr double kOutOfSight = 2.1;

// The pose of a page in front of the camera: x right, y down, z away. Every
// page is held at a slant of its own; `aside` runs from 1, out of sight on the
// right, to -1.
cv::Affine3d Pose(int page, double aside, double time, bool sway) {
    cv::Vec3d turn(-0.2, 0.13 * std::cos(page * 2.4), 0.06 * std::sin(page * 2.0 - 0.8));
    cv::Vec3d place(kOutOfSight * aside, -0.04, kDistance);
    turn[2] += 0.2 * aside;
    if (sway) {
        const auto wave = [time](double rate) { return std::sin(rate * time); };
        turn += cv::Vec3d(0.06 * wave(0.9), 0.09 * wave(0.7), 0.025 * wave(1.1));
        place += cv::Vec3d(0.05 * wave(0.8) + 0.003 * wave(7), 0.02 * wave(1.3) + 0.003 * wave(9),
                           0.06 * wave(0.6));
    }
    return {turn, place};
}

std::array<cv::Point2f, 4> Project(const cv::Affine3d& pose) {
    const double halfHeight = 0.5 / kPageSize.aspectRatio();
    const auto corner = [&](double x, double y) {
        const cv::Vec3d seen = pose * cv::Vec3d(x, y, 0);
        return cv::Point2f(kFilmSize.width / 2.0 + kFocalLength * seen[0] / seen[2],
                           kFilmSize.height / 2.0 + kFocalLength * seen[1] / seen[2]);
    };
    return {corner(-0.5, -halfHeight), corner(0.5, -halfHeight), corner(0.5, halfHeight),
            corner(-0.5, halfHeight)};
}

}  // namespace

double FilmPlan::Seconds() const { return HeldFrom(pages) - kSlideSeconds; }

double FilmPlan::HeldFrom(int page) const {
    if (page == Shot::kBack) return 0;
    constexpr double kChange = 2 * kSlideSeconds + kEmptySeconds;
    return kBackSeconds + kChange + page * (secondsPerPage + kChange);
}

std::optional<Shot> FilmPlan::At(double time) const {
    for (int page = Shot::kBack; page < pages; ++page) {
        const double from = HeldFrom(page);
        const double until = from + (page == Shot::kBack ? kBackSeconds : secondsPerPage);
        const double slid = (std::clamp(time, from, until) - time) / kSlideSeconds;
        if (std::abs(slid) >= 1) continue;
        // Squared, so that it comes to rest and sets off gently.
        return Shot{page, slid == 0, Project(Pose(page, slid * std::abs(slid), time, sway))};
    }
    return std::nullopt;
}

}  // namespace tools::sample
