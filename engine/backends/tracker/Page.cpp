/*
 * Turns a picture into a Page in two steps: ReducePicture makes a small grey copy, and LearnPage
 * makes from it the levels for comparing and the features for finding. Each level is resized
 * straight from the reduced picture, not from the level before, and then blurred. Levels must come
 * before features, since features are placed in the pixels of the first level kept. CellAt later
 * reads the grid that MakeLevel fills.
 */
#include "engine/backends/tracker/Page.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "engine/backends/tracker/Cell.h"
#include "engine/backends/tracker/Pictures.h"

namespace engine::tracking {

namespace {

constexpr double kLargestSpan = 576;
constexpr int kLevels = 9;           // down to a span of 36
constexpr double kLensBlur = 0.75;   // pixels
constexpr double kMostOblong = 12;   // the longer side over the shorter
constexpr double kFewestCells = 72;  // on a small level the cells overlap to make up this number
constexpr double kShortestStride = 4;

// Clear of the outermost pixels, where the camera mixes the page with what lies around it.
constexpr double kFirstCentre = Cell::kReach + 1;

constexpr double kSmallestFeatureSpan = 46;
constexpr double kFeatureStep = 1.2;
constexpr double kFeaturesPerSpan = 0.75;
constexpr int kMostFeaturesPerSize = 300;

// What a page needs to be tracked at all.
constexpr int kMinSide = 32;
constexpr std::size_t kMinFeatures = 20;
constexpr std::size_t kMinCells = 10;

// Fades the grey towards 255 as alpha falls: grey 100 at alpha 51 becomes 255 - 155 * 51 / 255 =
// 224, and at alpha 0 it is pure white.
cv::Mat OnWhitePaper(const cv::Mat& rgba) {
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    for (int y = 0; y < grey.rows; ++y) {
        const auto* colours = rgba.ptr<cv::Vec4b>(y);
        uchar* row = grey.ptr(y);
        for (int x = 0; x < grey.cols; ++x)
            if (const int alpha = colours[x][3]; alpha < 255)
                row[x] = uchar(255 - (255 - row[x]) * alpha / 255);
    }
    return grey;
}

// No camera shows a page as sharp as its file.
cv::Mat AsSeen(const cv::Mat& reduced, double span) {
    cv::Mat copy;
    cv::GaussianBlur(Resized(reduced, span), copy, {}, kLensBlur);
    return copy;
}

// Cell centres about `stride` apart along a side.
std::vector<double> CellCentres(int length, double stride) {
    const double room = length - 1 - 2 * kFirstCentre;
    if (room < 0) return {};
    // At least one gap, so that the division below holds. The centres are rounded to whole pixels,
    // so strides may differ by a pixel.
    const int gaps = std::max(1, cvRound(room / stride));
    std::vector<double> centres;
    for (int i = 0; i <= gaps; ++i) centres.push_back(kFirstCentre + std::round(room * i / gaps));
    return centres;
}

Page::Level MakeLevel(const cv::Mat& reduced, double span) {
    Page::Level level;
    level.picture = AsSeen(reduced, span);
    // A square page gets about 8.5 strides to a side, the root of 72. The lower bound stops cells
    // from crowding on small levels, the upper one from spreading far apart on large ones.
    const double stride = std::clamp((span - Cell::kSide) / std::sqrt(kFewestCells),
                                     kShortestStride, Cell::kSide + 2.0);
    const auto xs = CellCentres(level.picture.cols, stride);
    const auto ys = CellCentres(level.picture.rows, stride);
    level.grid = cv::Mat1i(int(ys.size()), int(xs.size()), -1);
    for (int row = 0; row < level.grid.rows; ++row) {
        for (int column = 0; column < level.grid.cols; ++column) {
            const cv::Point2d centre(xs[column], ys[row]);
            if (Cell::Cut(level.picture, centre).Distinctness() == 0) {
                level.blanks.push_back(centre);
                continue;
            }
            // Cells are numbered in the order in which they are added, row by row, so this is the
            // index of the centre added next.
            level.grid(row, column) = int(level.cells.size());
            level.cells.push_back(centre);
        }
    }
    return level;
}

std::vector<Feature> FeaturesAtAllDistances(const cv::Mat& reduced, cv::Size size) {
    std::vector<Feature> all;
    for (double span = kLargestSpan; span >= kSmallestFeatureSpan; span /= kFeatureStep) {
        if (span > 2 * Span(reduced.size())) continue;  // a small picture has no such detail
        const cv::Mat copy = AsSeen(reduced, span);
        // At a span of 576 the 432 features are cut to 300; at 333 about 250 are asked for.
        const auto features =
            FindFeatures(copy, size, std::min(int(span * kFeaturesPerSpan), kMostFeaturesPerSize));
        all.insert(all.end(), features.begin(), features.end());
    }
    return all;
}

}  // namespace

int Page::Level::CellAt(cv::Point2d place) const {
    // A side too short for any centre leaves the grid empty, and there would be no valid range to
    // clamp to.
    if (grid.empty()) return -1;
    const auto nearest = [](double at, int length, int points) {
        // The distance from the picture's middle to its outermost centres. With 9 points, place 0
        // gives index 4, and places in the margin beyond those centres are clamped to 0 or 8.
        const double half = std::max(1.0, (length - 1) / 2.0 - kFirstCentre);
        return std::clamp(cvRound((at * length / 2 / half + 1) / 2 * (points - 1)), 0, points - 1);
    };
    return grid(nearest(place.y, picture.rows, grid.rows),
                nearest(place.x, picture.cols, grid.cols));
}

cv::Matx33d PlacesToPixels(cv::Size size) {
    const double x = size.width / 2.0, y = size.height / 2.0;
    // Pixel centres lie at whole numbers, so the page's edges lie half a pixel outside them: for a
    // width of 100, place -1 goes to -0.5, 0 to 49.5 and 1 to 99.5.
    return {x, 0, x - 0.5, 0, y, y - 0.5, 0, 0, 1};
}

cv::Mat ReducePicture(const cv::Mat& picture) {
    const cv::Mat grey = picture.channels() == 4 ? OnWhitePaper(picture) : picture;
    return Resized(grey, std::min(Span(grey.size()), kLargestSpan));
}

std::optional<Page> LearnPage(const cv::Mat& reduced) {
    const auto [shorter, longer] = std::minmax(reduced.cols, reduced.rows);
    if (shorter < kMinSide || longer > kMostOblong * shorter) return std::nullopt;

    Page page;
    std::size_t mostCells = 0;
    for (int i = 0; i < kLevels; ++i) {
        const double span = kLargestSpan / std::pow(std::numbers::sqrt2, i);
        // A reduced span of 300 allows up to 345, so 576 and 407 are skipped and 288 becomes the
        // first level. Even the least span that gets here, 32, allows 36.8, so the last level of
        // 36 is made for every page.
        if (span > 1.15 * Span(reduced.size())) continue;  // enlarging adds no detail
        page.levels.push_back(MakeLevel(reduced, span));
        mostCells = std::max(mostCells, page.levels.back().cells.size());
    }
    // One level with enough print will do.
    if (mostCells < kMinCells) return std::nullopt;
    page.features = FeaturesAtAllDistances(reduced, page.Size());
    if (page.features.size() < kMinFeatures) return std::nullopt;
    return page;
}

}  // namespace engine::tracking
