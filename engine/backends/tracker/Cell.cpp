/*
 * Turns a 14 by 14 window of grey values into a 12 by 12 cell with gradients, then measures how
 * much the cell says and how well another matches it. Read samples the window through a linear
 * map, and Cut copies whole pixels; both hand it to the constructor, which works out the
 * gradients' mean products last. The measures of a single cell draw on those products alone, while
 * StepToMatch and Compare go back to the values of both cells.
 */
#include "engine/backends/tracker/Cell.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace engine::tracking {

namespace {

constexpr int kWindow = Cell::kSide + 2;
constexpr int kPixels = Cell::kSide * Cell::kSide;
constexpr int kUnit = 8;  // values are kept in eighths of a grey level

// Mean squared gradients.
constexpr double kNoise = 1.5;  // a camera's
constexpr double kBlank = 2;
constexpr double kFaint = 15;  // a cell of this strength counts half
// The gradients along a cell's grain over those across it.
constexpr double kBareEdge = 0.01;
constexpr double kDetail = 0.12;
constexpr double kEdgeDistinctness = 0.25;

// A steady slope of brightness gives equal gradients, so taking off their mean removes the slope
// too. The division truncates, which leaves less than one unit over.
void RemoveMean(std::array<std::int16_t, kPixels>& values) {
    const auto mean = std::int16_t(std::accumulate(values.begin(), values.end(), 0) / kPixels);
    for (int i = 0; i < kPixels; ++i) values[i] = std::int16_t(values[i] - mean);
}

double MeanProduct(const std::array<std::int16_t, kPixels>& a,
                   const std::array<std::int16_t, kPixels>& b) {
    // At most 2040 squared times 144, about 599 million, so the sum fits an int. Dividing by the
    // unit twice brings the result back to whole grey levels, squared.
    int sum = 0;
    for (int i = 0; i < kPixels; ++i) sum += a[i] * b[i];
    return double(sum) / (kPixels * kUnit * kUnit);
}

// The gradients' strength across a cell's grain and along it, and those two directions.
struct Grain {
    double strong, weak;
    cv::Vec2d across, along;
};

// The eigenvalues and eigenvectors of a symmetric matrix in closed form. With 10 and 2 on the
// diagonal and 0 beside it, mean is 6 and half is 4, so strong is 10, weak is 2 and across is (1,
// 0).
Grain GrainOf(const cv::Matx22d& s) {
    const double mean = cv::trace(s) / 2, half = (s(0, 0) - s(1, 1)) / 2;
    const double spread = std::sqrt(half * half + s(0, 1) * s(0, 1)) + 1e-9;
    // Both forms give the same direction up to sign; the one chosen adds terms that cannot cancel.
    // The tiny amount in the spread keeps the vector from being zero when neither direction is
    // stronger.
    const cv::Vec2d across = cv::normalize(half >= 0 ? cv::Vec2d(half + spread, s(0, 1))
                                                     : cv::Vec2d(s(0, 1), spread - half));
    return {mean + spread, mean - spread, across, {-across[1], across[0]}};
}

bool IsBareEdge(const Grain& grain) { return grain.weak < kNoise + kBareEdge * grain.strong; }

}  // namespace

std::optional<Cell> Cell::Read(const cv::Mat& picture, cv::Point2d centre,
                               const cv::Matx22d& axes) {
    constexpr double kRounding = 0.01;
    // Half the width of the turned square's bounding box: 6.5 for unit steps, about 9.2 at 45
    // degrees. The margin covers the rounding of Sample's fixed-point steps, and the test below
    // leaves a column and row free because Sample also reads the next pixel right and below.
    const double reachX = kReach * (std::abs(axes(0, 0)) + std::abs(axes(0, 1))) + kRounding;
    const double reachY = kReach * (std::abs(axes(1, 0)) + std::abs(axes(1, 1))) + kRounding;
    const bool inside = centre.x >= reachX && centre.x + reachX < picture.cols - 1 &&
                        centre.y >= reachY && centre.y + reachY < picture.rows - 1;
    if (!inside) return std::nullopt;

    return Cell(Sample(picture, centre, axes));
}

Cell Cell::Cut(const cv::Mat& picture, cv::Point2d centre) {
    const int left = std::clamp(cvRound(centre.x - kReach), 0, picture.cols - kWindow);
    const int top = std::clamp(cvRound(centre.y - kReach), 0, picture.rows - kWindow);
    Window window;
    for (int row = 0; row < kWindow; ++row) {
        const uchar* pixels = picture.ptr(top + row) + left;
        for (int column = 0; column < kWindow; ++column)
            window[row * kWindow + column] = std::int16_t(pixels[column] * kUnit);
    }
    return Cell(window);
}

Cell::Cell(const Window& window) {
    const auto shifted = [&](int x, int y) {
        Values values;
        for (int row = 0; row < kSide; ++row)
            std::memcpy(&values[row * kSide], &window[(row + 1 + y) * kWindow + 1 + x],
                        kSide * sizeof(values[0]));
        return values;
    };
    const Values left = shifted(-1, 0), right = shifted(1, 0);
    const Values above = shifted(0, -1), below = shifted(0, 1);
    grey_ = shifted(0, 0);
    for (int i = 0; i < kPixels; ++i) {
        dx_[i] = std::int16_t(right[i] - left[i]) >> 1;
        dy_[i] = std::int16_t(below[i] - above[i]) >> 1;
    }
    RemoveMean(grey_);
    RemoveMean(dx_);
    RemoveMean(dy_);
    structure_ = GradientProducts(*this);
}

// Bilinear, in 16.16 fixed point: following a page spends most of its time here.
Cell::Window Cell::Sample(const cv::Mat& picture, cv::Point2d centre, const cv::Matx22d& axes) {
    const auto fixed = [](double value) { return cvRound(value * 65536); };
    const cv::Vec2d first = cv::Vec2d(centre) - axes * cv::Vec2d::all(kReach);
    const int acrossX = fixed(axes(0, 0)), acrossY = fixed(axes(1, 0));
    const int downX = fixed(axes(0, 1)), downY = fixed(axes(1, 1));
    const int firstX = fixed(first[0]), firstY = fixed(first[1]);
    const uchar* const pixels = picture.data;
    const std::size_t stride = picture.step;
    Window window;
    for (int row = 0; row < kWindow; ++row) {
        int x = firstX + row * downX, y = firstY + row * downY;
        for (int column = 0; column < kWindow; ++column, x += acrossX, y += acrossY) {
            const uchar* p = pixels + (y >> 16) * stride + (x >> 16);
            const int right = (x >> 8) & 255, lower = (y >> 8) & 255;
            const int top = p[0] * 256 + (p[1] - p[0]) * right;
            const int bottom = p[stride] * 256 + (p[stride + 1] - p[stride]) * right;
            // Two weights of 8 bits each scale the grey level by 65536; the shift by 13 leaves
            // eighths, so 100 becomes 800.
            window[row * kWindow + column] =
                std::int16_t((top * 256 + (bottom - top) * lower) >> 13);
        }
    }
    return window;
}

double Cell::Distinctness() const {
    const Grain grain = GrainOf(structure_);
    if (grain.strong < kBlank) return 0;
    const double clearness = grain.strong / (grain.strong + kFaint);
    return IsBareEdge(grain) ? kEdgeDistinctness * clearness : clearness;
}

// Stricter than not being a bare edge: with a strength of 100 across, weak must pass 15 here but
// only 2.5 there. Cells in between are neither.
bool Cell::HasDetail() const {
    const Grain grain = GrainOf(structure_);
    return grain.weak > 2 * kNoise + kDetail * grain.strong;
}

cv::Matx22d Cell::Firmness() const {
    // Each direction gets its strength divided by strength plus floor. For 100 across and 0 along,
    // the floor is 16.5 and the results are 0.86 and 0.
    const double floor = kNoise + 0.15 * cv::trace(structure_);
    return structure_ * (structure_ + cv::Matx22d::eye() * floor).inv();
}

cv::Vec2d Cell::StepToMatch(const Cell& seen) const {
    // Scales the seen cell to this one's contrast, so that only a difference in pattern pulls.
    const double gain =
        std::sqrt(MeanProduct(grey_, grey_) / (MeanProduct(seen.grey_, seen.grey_) + 1e-3));
    const cv::Vec2d pull(MeanProduct(dx_, grey_) - gain * MeanProduct(dx_, seen.grey_),
                         MeanProduct(dy_, grey_) - gain * MeanProduct(dy_, seen.grey_));
    // Keeps the matrix invertible for a blank cell, and holds back movement along an edge, where
    // the gradients say next to nothing.
    const double damping = 0.1 + 0.01 * cv::trace(structure_);
    return (structure_ + cv::Matx22d::eye() * damping).inv() * pull;
}

Cell::Likeness Cell::Compare(const Cell& seen) const {
    const cv::Matx22d shared = GradientProducts(seen);
    const auto correlation = [](double both, double one, double other) {
        return both / std::sqrt(std::max(one * other, 1e-6));
    };
    const auto inDirection = [&](const cv::Vec2d& d) {
        return correlation(d.dot(shared * d), d.dot(structure_ * d), d.dot(seen.structure_ * d));
    };
    const double overall =
        correlation(cv::trace(shared), cv::trace(structure_), cv::trace(seen.structure_));
    const Grain grain = GrainOf(structure_);
    // Along a bare edge there is little but noise to correlate, so the strict value falls back on
    // the overall one.
    if (IsBareEdge(grain)) return {overall, overall};
    return {overall, std::min(inDirection(grain.across), inDirection(grain.along))};
}

cv::Matx22d Cell::GradientProducts(const Cell& other) const {
    const double mixed = (MeanProduct(dx_, other.dy_) + MeanProduct(dy_, other.dx_)) / 2;
    return {MeanProduct(dx_, other.dx_), mixed, mixed, MeanProduct(dy_, other.dy_)};
}

}  // namespace engine::tracking
