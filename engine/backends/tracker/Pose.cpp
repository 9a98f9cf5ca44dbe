#include "engine/backends/tracker/Pose.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/quaternion.hpp>
#include <opencv2/imgproc.hpp>

namespace engine::tracking {

namespace {
constexpr float kFocalLength = 0.9f;  // of the longer side: a view of about 58 degrees
}

Projection AssumedProjection(const Texture& picture) {
    const Vec2 size{float(picture.Width()), float(picture.Height())};
    return {kFocalLength * std::max(size.x, size.y), size * 0.5f};
}

void PlacePage(Transform& transform, Vec2 size, const Corners& corners,
               const Projection& projection) {
    const float x = size.x / 2, z = size.y / 2;
    const cv::Point2f onPage[] = {{-x, z}, {x, z}, {x, -z}, {-x, -z}};
    cv::Point2f rays[4];  // where they meet the plane z = 1
    for (int i = 0; i < 4; ++i) {
        rays[i] = cv::Point2d(corners[i].x + 0.5 - projection.centre.x,
                              projection.centre.y - corners[i].y - 0.5) /
                  projection.focalLength;
    }

    // The homography's columns are the page's x axis, its z axis and its centre, but for a common
    // factor: the one that leaves the page its printed area.
    const cv::Matx33d h = cv::getPerspectiveTransform(onPage, rays);
    const auto column = [&](int i) { return cv::Vec3d(h(0, i), h(1, i), h(2, i)); };
    const cv::Vec3d normal = column(1).cross(column(0));
    const double factor = 1 / std::sqrt(cv::norm(normal));
    const cv::Vec3d across = column(0) * factor, up = column(1) * factor;
    const cv::Vec3f centre = column(2) * factor;

    const cv::Vec3d ex = cv::normalize(across), ey = cv::normalize(normal), ez = ex.cross(ey);
    const auto turn = cv::Quatd::createFromRotMat(
        cv::Matx33d(ex[0], ey[0], ez[0], ex[1], ey[1], ez[1], ex[2], ey[2], ez[2]));
    transform.localPosition = {centre[0], centre[1], centre[2]};
    transform.localRotation = {float(turn.x), float(turn.y), float(turn.z), float(turn.w)};
    transform.localScale = {float(across.dot(ex)), 1, float(up.dot(ez))};
    transform.localShear = float(up.dot(ex) / up.dot(ez));
}

}  // namespace engine::tracking
