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
constexpr double kLensBlur = 0.6;    // no camera shows a page as sharp as its file
constexpr double kMostOblong = 12;   // the longer side over the shorter
constexpr double kFewestCells = 48;  // on a small level the cells overlap to make up this number

constexpr double kSmallestFeatureSpan = 46;
constexpr double kFeatureStep = 1.2;
constexpr double kFeaturesPerSpan = 0.75;

// What a page needs to be tracked at all.
constexpr int kMinSide = 32;
constexpr std::size_t kMinFeatures = 20;
constexpr std::size_t kMinCells = 10;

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

// Cell centres about `stride` apart along a side, clear of the outermost pixels, where the
// camera mixes the page with what lies around it.
std::vector<double> CellCentres(int length, double stride) {
    const double first = Cell::kReach + 1, room = length - 1 - 2 * first;
    if (room < 0) return {};
    const int gaps = std::max(1, cvRound(room / stride));
    std::vector<double> centres;
    for (int i = 0; i <= gaps; ++i) centres.push_back(first + std::round(room * i / gaps));
    return centres;
}

Page::Level MakeLevel(const cv::Mat& reduced, double span) {
    Page::Level level;
    cv::GaussianBlur(Resized(reduced, span), level.picture, {}, kLensBlur);
    const double stride =
        std::clamp((span - Cell::kSide) / std::sqrt(kFewestCells), 5.0, Cell::kSide + 2.0);
    for (double y : CellCentres(level.picture.rows, stride))
        for (double x : CellCentres(level.picture.cols, stride))
            if (Cell::Read(level.picture, {x, y})->Distinctness() > 0)
                level.cells.emplace_back(x, y);
    return level;
}

std::vector<Feature> FeaturesAtAllDistances(const cv::Mat& reduced, cv::Size size) {
    std::vector<Feature> all;
    for (double span = kLargestSpan; span >= kSmallestFeatureSpan; span /= kFeatureStep) {
        if (span > 2 * Span(reduced.size())) continue;
        cv::Mat copy;
        cv::GaussianBlur(Resized(reduced, span), copy, {}, kLensBlur);
        const auto features =
            FindFeatures(copy, size, int(std::min(span, 400.0) * kFeaturesPerSpan));
        all.insert(all.end(), features.begin(), features.end());
    }
    return all;
}

}  // namespace

cv::Matx33d PlacesToPixels(cv::Size size) {
    const double x = size.width / 2.0, y = size.height / 2.0;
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
        if (span > 1.15 * Span(reduced.size())) continue;  // enlarging adds no detail
        page.levels.push_back(MakeLevel(reduced, span));
        mostCells = std::max(mostCells, page.levels.back().cells.size());
    }
    if (mostCells < kMinCells) return std::nullopt;
    page.features = FeaturesAtAllDistances(reduced, page.Size());
    if (page.features.size() < kMinFeatures) return std::nullopt;
    return page;
}

}  // namespace engine::tracking
