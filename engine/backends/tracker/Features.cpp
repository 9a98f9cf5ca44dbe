#include "engine/backends/tracker/Features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/features2d.hpp>

#include "engine/backends/tracker/Pictures.h"

namespace engine::tracking {

namespace {

constexpr int kPatch = 21;  // small, so that a distant page still holds whole patches
constexpr int kRadius = kPatch / 2;
constexpr int kCornerContrast = 7;
constexpr double kFeaturesPerSquare = 4;

std::vector<cv::KeyPoint> Corners(const cv::Mat& picture, const cv::Mat& mask) {
    std::vector<cv::KeyPoint> corners;
    cv::FAST(picture, corners, kCornerContrast);
    cv::KeyPointsFilter::runByImageBorder(corners, picture.size(), kRadius);
    if (!mask.empty()) {
        std::erase_if(corners, [&](const cv::KeyPoint& corner) {
            return mask.at<uchar>(int(corner.pt.y) * mask.rows / picture.rows,
                                  int(corner.pt.x) * mask.cols / picture.cols) == 0;
        });
    }
    return corners;
}

// Every square of a grid gives its strongest corner, then its second, and so on.
std::vector<cv::KeyPoint> Spread(std::vector<cv::KeyPoint> corners, cv::Size size, int count) {
    if (std::ssize(corners) <= count) return corners;
    const int side = cvCeil(std::sqrt(size.area() * kFeaturesPerSquare / count));
    cv::Mat1i given(size.height / side + 1, size.width / side + 1, 0);
    std::ranges::sort(corners, std::greater{}, &cv::KeyPoint::response);
    std::vector<std::pair<int, int>> turns;  // round, corner
    for (int i = 0; i < std::ssize(corners); ++i)
        turns.emplace_back(given(int(corners[i].pt.y) / side, int(corners[i].pt.x) / side)++, i);
    std::ranges::nth_element(turns, turns.begin() + count);
    std::vector<cv::KeyPoint> chosen;
    for (int i = 0; i < count; ++i) chosen.push_back(corners[turns[i].second]);
    return chosen;
}

// The direction, in degrees, in which the disc around a point is brightest.
float Direction(const cv::Mat& picture, cv::Point centre) {
    int sumX = 0, sumY = 0;
    for (int y = -kRadius; y <= kRadius; ++y) {
        const uchar* row = picture.ptr(centre.y + y) + centre.x;
        const int reach = int(std::sqrt(float(kRadius * (kRadius + 1) - y * y)));
        for (int x = -reach; x <= reach; ++x) {
            sumX += x * row[x];
            sumY += y * row[x];
        }
    }
    return cv::fastAtan2(float(sumY), float(sumX));
}

}  // namespace

std::vector<Feature> FindFeatures(const cv::Mat& copy, cv::Size size, int count,
                                  const cv::Mat& mask) {
    auto corners = Spread(Corners(copy, mask), copy.size(), count);
    if (corners.empty()) return {};
    for (auto& corner : corners) corner.angle = Direction(copy, corner.pt);

    auto orb = cv::ORB::create();
    orb->setPatchSize(kPatch);
    orb->setEdgeThreshold(kRadius);
    cv::Mat descriptors;
    orb->compute(copy, corners, descriptors);

    const cv::Matx33d enlarge = Resizing(copy.size(), size);
    std::vector<Feature> features(corners.size());
    for (int i = 0; i < std::ssize(corners); ++i) {
        features[i].at = Apply(enlarge, corners[i].pt);
        features[i].scale = float(enlarge(0, 0));
        features[i].angle = corners[i].angle * float(CV_PI / 180);
        std::memcpy(features[i].descriptor.data(), descriptors.ptr(i), sizeof(FileDescriptor));
    }
    return features;
}

}  // namespace engine::tracking
