#pragma once

#include <numbers>
#include <opencv2/core/types.hpp>
#include <vector>

// Outlines to fill, as polygons fine enough to pass for curves. Y points down,
// angles are in radians and turn clockwise.
namespace tools::sample {

using Point = cv::Point2f;
using Area = cv::Rect2f;
using Shape = std::vector<Point>;

inline constexpr float kTurn = 2 * std::numbers::pi_v<float>;

Point Polar(float length, float angle);

Shape Box(Area area);
Shape Ellipse(Point centre, float radiusX, float radiusY);
Shape Circle(Point centre, float radius);
// One tip points up; `waist` is the inner radius as a share of the outer.
Shape Star(Point centre, float radius, int tips = 5, float waist = 0.5f);
// Pointed at both ends.
Shape Leaf(Point base, Point tip, float width);
// A box with a round top, standing on the middle of its lower edge.
Shape Arch(Point foot, float width, float height);

// A smooth open line through the points.
Shape Curve(const Shape& points);
// A smooth closed outline through the points; a point given twice is a corner.
Shape Blob(const Shape& points);
// A brush stroke along the curve through the points, tapering between two widths.
Shape Stroke(const Shape& points, float startWidth, float endWidth);
// The part of a shape between two heights.
Shape Band(const Shape& shape, float top, float bottom);

}  // namespace tools::sample
