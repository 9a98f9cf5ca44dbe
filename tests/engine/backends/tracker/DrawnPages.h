/*
 * Draws repeatable pictures from seeds and lays them into a larger view by a perspective warp, so
 * that a test knows the true place of the page's corners. Page and Desk get their texture from the
 * same triangle filler, View puts a dimmed page onto a desk, and WorstError compares found corners
 * with drawn ones. Corners run from the page's top left to its top right, bottom right and bottom
 * left.
 */
#pragma once

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "engine/backends/tracker/Warp.h"

// Small grey pages, and camera pictures of them, for the tracker's tests.
namespace drawn {

using engine::tracking::Corners;

inline const cv::Size kPageSize(240, 320);
inline const cv::Size kViewSize(400, 300);
inline const Corners kUpright{{{110, 30}, {290, 30}, {290, 270}, {110, 270}}};
inline const Corners kTilted{{{150, 25}, {320, 70}, {265, 280}, {75, 225}}};

// Overlapping shapes, other ones for each seed.
inline void Illustrate(cv::Mat area, int seed) {
    cv::RNG random(seed * 7919 + 1);
    // One triangle for 250 pixels: 307 on a page of 240 by 320, none on one below 250 pixels. The
    // area shares its pixels with the caller's picture, so the shapes appear there.
    for (int i = 0; i < int(area.total()) / 250; ++i) {
        const int x = random.uniform(0, area.cols), y = random.uniform(0, area.rows);
        std::vector<cv::Point> triangle(3);
        for (cv::Point& corner : triangle)
            corner = {x + random.uniform(-22, 22), y + random.uniform(-22, 22)};
        cv::fillConvexPoly(area, triangle, random.uniform(0, 256), cv::LINE_AA);
    }
}

inline cv::Mat Page(int seed, cv::Size size = kPageSize) {
    cv::Mat page(size, CV_8U, cv::Scalar(235));
    Illustrate(page, seed);
    return page;
}

// Pages that are the same but for their lowest quarter.
inline cv::Mat LookAlike(int seed) {
    cv::Mat page = Page(100);
    Page(seed, {page.cols, page.rows / 4}).copyTo(page.rowRange(page.rows * 3 / 4, page.rows));
    return page;
}

inline cv::Mat Desk(cv::Size size = kViewSize) {
    cv::Mat desk(size, CV_8U, cv::Scalar(90));
    Illustrate(desk.colRange(0, size.width / 4), 999);
    return desk;
}

// The page lying at `corners` on a desk, in dim light.
inline cv::Mat View(const cv::Mat& page, const Corners& corners, cv::Mat desk = Desk()) {
    // Whole coordinates are pixel centres, so the outer edges of a page 240 wide lie at -0.5 and
    // 239.5.
    const float right = float(page.cols) - 0.5f, bottom = float(page.rows) - 0.5f;
    const cv::Point2f from[] = {{-0.5f, -0.5f}, {right, -0.5f}, {right, bottom}, {-0.5f, bottom}};
    const cv::Point2f to[] = {corners[0], corners[1], corners[2], corners[3]};
    cv::Mat soft;
    cv::GaussianBlur(page * 0.7 + 20, soft, {}, 0.7);
    // Pixels outside the page keep the desk's grey, so one view can serve as the desk of the next.
    // A desk passed in is drawn on directly.
    cv::warpPerspective(soft, desk, cv::getPerspectiveTransform(from, to), desk.size(),
                        cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    return desk;
}

inline double WorstError(const Corners& a, const Corners& b) {
    double worst = 0;
    for (int i = 0; i < 4; ++i) worst = std::max(worst, cv::norm(a[i] - b[i]));
    return worst;
}

}  // namespace drawn
