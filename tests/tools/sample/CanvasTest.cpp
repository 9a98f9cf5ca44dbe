/*
 * Fills outlines in white on a black 100 x 100 canvas and compares the summed brightness with the
 * area worked out by hand, so partly covered edge pixels count by their share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/core.hpp>

#include "tools/sample/draw/Canvas.h"

namespace {

using namespace tools::sample;

TEST(CanvasTest, PaintsAsMuchAsAFigureCoversOfThePicture) {
    Shape hole = Box({20, 20, 10, 10});
    // Reversed corners wind the other way and cut a hole, 900 - 100 = 800. Boxes wound alike merge
    // instead: 400 + 400 - 100 = 700.
    std::ranges::reverse(hole);
    const struct {
        const char* name;
        std::vector<Shape> outlines;
        double area;
    } cases[] = {
        {"parts of pixels", {Box({10.25f, 10.5f, 5.5f, 4.25f})}, 5.5 * 4.25},
        {"over every edge", {Box({-50, -50, 200, 200})}, 100 * 100},
        {"slanted over an edge", {{{-20, 0}, {20, 0}, {-20, 40}}}, 200},
        {"outside", {Box({-50, 120, 30, 30})}, 0},
        {"with a hole", {Box({10, 10, 30, 30}), hole}, 800},
        {"overlapping", {Box({0, 0, 20, 20}), Box({10, 10, 20, 20})}, 700},
        {"a band of a triangle", {Band({{50, 0}, {90, 80}, {10, 80}}, 20, 40)}, 600},
    };
    for (const auto& c : cases) {
        const Canvas canvas({100, 100}, {100, 100});
        canvas.FillOutlines(c.outlines, 0xffffff, 0xffffff);
        EXPECT_NEAR(cv::sum(canvas.Picture())[0] / 255, c.area, 0.2) << c.name;
    }
}

}  // namespace
