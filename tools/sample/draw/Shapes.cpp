#include "tools/sample/draw/Shapes.h"

#include <algorithm>
#include <cmath>

namespace tools::sample {

namespace {

constexpr int kStepsPerSpan = 8;

// The Catmull-Rom spline from the second point to the last but one.
Shape Spline(const Shape& points) {
    Shape line;
    for (std::size_t i = 0; i + 3 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1], c = points[i + 2], d = points[i + 3];
        if (b == c) continue;
        for (int step = 0; step < kStepsPerSpan; ++step) {
            const float t = float(step) / kStepsPerSpan;
            const Point cubic = (3 * (b - c) + d - a) * t + 2 * a - 5 * b + 4 * c - d;
            line.push_back(b + (cubic * t + c - a) * (t / 2));
        }
    }
    line.push_back(points[points.size() - 2]);
    return line;
}

// Square to `along`, of length 1.
Point Across(Point along) { return Polar(1, std::atan2(along.y, along.x) + kTurn / 4); }

}  // namespace

Point Polar(float length, float angle) {
    return {length * std::cos(angle), length * std::sin(angle)};
}

Shape Box(Area area) {
    return {area.tl(), {area.br().x, area.y}, area.br(), {area.x, area.br().y}};
}

Shape Ellipse(Point centre, float radiusX, float radiusY) {
    const int corners = 12 + int(6 * std::sqrt(std::max(radiusX, radiusY)));
    Shape shape;
    for (int i = 0; i < corners; ++i) {
        const Point unit = Polar(1, kTurn * i / corners);
        shape.push_back(centre + Point(unit.x * radiusX, unit.y * radiusY));
    }
    return shape;
}

Shape Circle(Point centre, float radius) { return Ellipse(centre, radius, radius); }

Shape Star(Point centre, float radius, int tips, float waist) {
    Shape shape;
    for (int i = 0; i < 2 * tips; ++i)
        shape.push_back(centre +
                        Polar(i % 2 ? radius * waist : radius, kTurn * i / (2 * tips) - kTurn / 4));
    return shape;
}

Shape Leaf(Point base, Point tip, float width) {
    const Point widest = base + (tip - base) * 0.45f;
    const Point side = Across(tip - base) * (width / 2);
    return Blob({base, base, widest + side, tip, tip, widest - side});
}

Shape Arch(Point foot, float width, float height) {
    const float radius = width / 2;
    Shape shape = {foot + Point(radius, 0), foot - Point(radius, 0)};
    for (int i = 0; i <= 16; ++i)
        shape.push_back(foot + Point(0, radius - height) - Polar(radius, kTurn * i / 32));
    return shape;
}

Shape Curve(const Shape& points) {
    Shape padded = {points.front()};
    padded.insert(padded.end(), points.begin(), points.end());
    padded.push_back(points.back());
    return Spline(padded);
}

Shape Blob(const Shape& points) {
    Shape wrapped = {points.back()};
    wrapped.insert(wrapped.end(), points.begin(), points.end());
    wrapped.insert(wrapped.end(), points.begin(), points.begin() + 2);
    return Spline(wrapped);
}

Shape Stroke(const Shape& points, float startWidth, float endWidth) {
    const Shape line = Curve(points);
    const std::size_t last = line.size() - 1;
    Shape shape(2 * line.size());
    for (std::size_t i = 0; i <= last; ++i) {
        const Point along = line[std::min(i + 1, last)] - line[i == 0 ? 0 : i - 1];
        const Point side = Across(along) * (std::lerp(startWidth, endWidth, float(i) / last) / 2);
        shape[i] = line[i] + side;
        shape[shape.size() - 1 - i] = line[i] - side;
    }
    return shape;
}

Shape Band(const Shape& shape, float top, float bottom) {
    Shape band;
    Point from = shape.back();
    for (const Point to : shape) {
        // An edge keeps its slope up to where it leaves the band, then runs along it.
        for (const Point end : {from, to}) {
            const float y = std::clamp(end.y, top, bottom);
            const float share = from.y == to.y ? float(end == to) : (y - from.y) / (to.y - from.y);
            band.push_back({std::lerp(from.x, to.x, std::clamp(share, 0.f, 1.f)), y});
        }
        from = to;
    }
    return band;
}

}  // namespace tools::sample
