#pragma once

#include <opencv2/core/mat.hpp>
#include <vector>

#include "tools/sample/draw/Color.h"
#include "tools/sample/draw/Shapes.h"

namespace tools::sample {

// Paints antialiased shapes on a BGR picture. A canvas is a cheap view: its
// copies paint on the same pixels, each with its own origin, scale and light.
class Canvas {
public:
    // A black picture of `pixels`, on which drawings span `units`.
    Canvas(cv::Size pixels, cv::Size2f units);

    const cv::Mat& Picture() const { return picture_; }

    // A view with its origin at `origin`, scaled and turned about it.
    Canvas At(Point origin, float scale = 1, float angle = 0) const;
    // A view with x multiplied by `factor`: -1 mirrors it.
    Canvas Stretched(float factor) const;
    // A view in which every paint is seen under this light.
    Canvas Under(Color light) const;
    // A view for things that shine by themselves.
    Canvas Shining() const { return Under(0xffffff); }

    void Fill(const Shape& shape, Color color) const { Fill(shape, color, color); }
    // Blends from the shape's top to its bottom.
    void Fill(const Shape& shape, Color top, Color bottom) const;
    // One figure of several outlines; those that run the other way round are holes.
    void FillOutlines(const std::vector<Shape>& outlines, Color top, Color bottom) const;
    // A soft round light.
    void Glow(Point centre, float radius, Color color) const;

private:
    Canvas Through(const cv::Matx33f& transform) const;
    Point ToPixels(Point point) const;

    cv::Mat picture_;
    cv::Matx33f toPixels_;
    Color light_ = 0xffffff;
};

}  // namespace tools::sample
