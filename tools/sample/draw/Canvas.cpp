#include "tools/sample/draw/Canvas.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tools::sample {

namespace {

constexpr int kSubRows = 8;

// For each pixel of `box`, by how much the outlines' coverage differs from that
// of the pixel to its left: summing along a row gives the coverage.
cv::Mat1f CoverageSteps(const std::vector<Shape>& outlines, cv::Rect box) {
    cv::Mat1f steps(box.height, box.width + 2, 0.f);
    const auto subRow = [&](float y) {
        return std::clamp(int(std::lround(y * kSubRows)), 0, box.height * kSubRows);
    };
    for (const Shape& outline : outlines) {
        Point from = outline.back() - Point(box.tl());
        for (const Point corner : outline) {
            const Point to = corner - Point(box.tl());
            const float weight = (to.y > from.y ? 1.f : -1.f) / kSubRows;
            const int end = subRow(std::max(from.y, to.y));
            for (int row = subRow(std::min(from.y, to.y)); row < end; ++row) {
                const float share = ((row + 0.5f) / kSubRows - from.y) / (to.y - from.y);
                const float x = std::clamp(from.x + (to.x - from.x) * share, 0.f, float(box.width));
                float* const step = steps[row / kSubRows] + int(x);
                const float fraction = x - float(int(x));
                step[0] += weight * (1 - fraction);
                step[1] += weight * fraction;
            }
            from = to;
        }
    }
    return steps;
}

cv::Vec3f Bgr(Color color, Color light) {
    return cv::Vec3f(color.b * light.b, color.g * light.g, color.r * light.r) * 255.f;
}

void Blend(std::uint8_t* pixel, const cv::Vec3f& paint, float opacity) {
    if (opacity < 1.f / 512) return;
    for (int i = 0; i < 3; ++i)
        pixel[i] = std::uint8_t(pixel[i] + (paint.val[i] - pixel[i]) * opacity + 0.5f);
}

}  // namespace

Canvas::Canvas(cv::Size pixels, cv::Size2f units)
    : picture_(cv::Mat::zeros(pixels, CV_8UC3)),
      toPixels_(cv::Matx33f::diag({pixels.width / units.width, pixels.height / units.height, 1})) {}

Canvas Canvas::At(Point origin, float scale, float angle) const {
    const Point x = Polar(scale, angle);
    return Through({x.x, -x.y, origin.x, x.y, x.x, origin.y, 0, 0, 1});
}

Canvas Canvas::Stretched(float factor) const { return Through(cv::Matx33f::diag({factor, 1, 1})); }

Canvas Canvas::Under(Color light) const {
    Canvas view = *this;
    view.light_ = light;
    return view;
}

void Canvas::Fill(const Shape& shape, Color top, Color bottom) const {
    FillOutlines({shape}, top, bottom);
}

void Canvas::FillOutlines(const std::vector<Shape>& outlines, Color top, Color bottom) const {
    std::vector<Shape> placed = outlines;
    cv::Rect bounds;
    for (Shape& outline : placed) {
        for (Point& corner : outline) corner = ToPixels(corner);
        bounds |= cv::boundingRect(outline);
    }
    const cv::Rect box = bounds & cv::Rect({}, picture_.size());
    if (box.empty()) return;

    const cv::Mat1f steps = CoverageSteps(placed, box);
    cv::Mat pixels = picture_(box);
    for (int y = 0; y < box.height; ++y) {
        const Color color = Mix(top, bottom, float(box.y + y - bounds.y) / bounds.height);
        const cv::Vec3f paint = Bgr(color, light_);
        const float* const step = steps[y];
        std::uint8_t* const row = pixels.ptr(y);
        float coverage = 0;
        for (int x = 0; x < box.width; ++x) {
            coverage += step[x];
            Blend(row + 3 * x, paint, std::min(std::abs(coverage), 1.f) * color.a);
        }
    }
}

void Canvas::Glow(Point centre, float radius, Color color) const {
    const Point middle = ToPixels(centre);
    const float reach = float(cv::norm(ToPixels(centre + Point(0, radius)) - middle));
    const cv::Rect box = cv::Rect(middle - Point(reach, reach), middle + Point(reach, reach)) &
                         cv::Rect({}, picture_.size());
    const cv::Vec3f paint = Bgr(color, 0xffffff);
    cv::Mat pixels = picture_;
    for (int y = box.y; y < box.br().y; ++y) {
        for (int x = box.x; x < box.br().x; ++x) {
            const Point offset = (Point(x + 0.5f, y + 0.5f) - middle) / reach;
            const float nearness = std::max(1 - std::sqrt(offset.dot(offset)), 0.f);
            Blend(pixels.ptr(y, x), paint, nearness * nearness * color.a);
        }
    }
}

Canvas Canvas::Through(const cv::Matx33f& transform) const {
    Canvas view = *this;
    view.toPixels_ = toPixels_ * transform;
    return view;
}

Point Canvas::ToPixels(Point point) const {
    const cv::Point3f placed = toPixels_ * point;
    return {placed.x, placed.y};
}

}  // namespace tools::sample
