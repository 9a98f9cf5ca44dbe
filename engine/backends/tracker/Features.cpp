/*
 * Finds corners in a blurred copy of a picture, thins them out evenly and describes those that
 * remain. Corners, directions and descriptors all come from the same blurred picture; only the
 * positions are then carried over to the size asked for.
 */
#include "engine/backends/tracker/Features.h"

#include <algorithm>
#include <cmath>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/backends/tracker/Pictures.h"

namespace engine::tracking {

namespace {

constexpr int kCornerContrast = 4;
constexpr double kSmoothing = 1;  // pixels
constexpr double kFeaturesPerSquare = 4;

std::vector<cv::KeyPoint> CornersOf(const cv::Mat& picture, const cv::Mat& mask) {
    std::vector<cv::KeyPoint> corners;
    cv::FAST(picture, corners, kCornerContrast);
    // The patch readers do not check bounds, so corners need this distance from the border.
    cv::KeyPointsFilter::runByImageBorder(corners, picture.size(), kPatchRadius);
    if (!mask.empty()) {
        std::erase_if(corners, [&](const cv::KeyPoint& corner) {
            // The mask may have another size: for x 300 of 640, a mask 64 wide is read at 30.
            return mask.at<uchar>(int(corner.pt.y) * mask.rows / picture.rows,
                                  int(corner.pt.x) * mask.cols / picture.cols) == 0;
        });
    }
    return corners;
}

// Every square of a grid gives its strongest corner, then its second, and so on.
std::vector<cv::KeyPoint> Spread(std::vector<cv::KeyPoint> corners, cv::Size size, int count) {
    if (std::ssize(corners) <= count) return corners;
    // Aims at four features per square: 640 by 480 pixels and a count of 500 give squares with
    // sides of 50.
    const int side = cvCeil(std::sqrt(size.area() * kFeaturesPerSquare / count));
    cv::Mat1i given(size.height / side + 1, size.width / side + 1, 0);
    std::ranges::sort(corners, std::greater{}, &cv::KeyPoint::response);
    // Pairs compare by round, then by index, which runs from strongest to weakest. So first
    // choices come before second ones, and strength decides within the last round that fits.
    std::vector<std::pair<int, int>> turns;  // round, corner
    for (int i = 0; i < std::ssize(corners); ++i)
        turns.emplace_back(given(int(corners[i].pt.y) / side, int(corners[i].pt.x) / side)++, i);
    std::ranges::nth_element(turns, turns.begin() + count);
    std::vector<cv::KeyPoint> chosen;
    for (int i = 0; i < count; ++i) chosen.push_back(corners[turns[i].second]);
    return chosen;
}

}  // namespace

std::vector<Feature> FindFeatures(const cv::Mat& copy, cv::Size size, int count,
                                  const cv::Mat& mask) {
    cv::Mat smooth;
    cv::GaussianBlur(copy, smooth, {5, 5}, kSmoothing);
    const cv::Matx33d enlarge = Resizing(copy.size(), size);
    std::vector<Feature> features;
    for (const cv::KeyPoint& corner : Spread(CornersOf(smooth, mask), copy.size(), count)) {
        const float angle = PatchDirection(smooth, corner.pt);
        features.push_back({Apply(enlarge, corner.pt), float(enlarge(0, 0)), angle,
                            DescribePatch(smooth, corner.pt, angle)});
    }
    return features;
}

}  // namespace engine::tracking
