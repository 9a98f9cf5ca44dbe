#include "engine/backends/tracker/Alignment.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/tracker/Cell.h"
#include "engine/backends/tracker/WarpFit.h"

namespace engine::tracking {

namespace {

constexpr double kFinestStep = 0.95;  // camera pixels to a pixel of the finest level used
constexpr double kCoarsestSpan = 48;
constexpr double kLargestSpanInView = 300;  // finer levels cost time and gain little
constexpr double kGlanceSpan = 150;

constexpr int kMostSteps = 5;         // of one cell
constexpr double kSettledStep = 0.1;  // pixels
constexpr double kLongestStep = 1.5;
constexpr int kMostRounds = 4;       // on one level
constexpr double kSettledFit = 0.6;  // pixels
constexpr std::size_t kCellsToFit = 5;
constexpr std::size_t kCellsToBend = 40;

constexpr double kUsableLikeness = 0.55;
constexpr double kAgreeingLikeness = 0.6;
constexpr double kAgreeingMisfit = 0.8;  // pixels
constexpr int kFewestAgreeing = 8;
constexpr double kHopeless = 0.1;

// Where the camera picture shows one cell of a level, in the halving that suits its size.
class CellView {
public:
    CellView(const Pyramid& frame, const Warp& warp, cv::Point2d place, cv::Size level)
        : centre_(warp(place)) {
        const cv::Point2d across = warp(place + cv::Point2d(2.0 / level.width, 0)) - centre_;
        const cv::Point2d down = warp(place + cv::Point2d(0, 2.0 / level.height)) - centre_;
        axes_ = {across.x, down.x, across.y, down.y};
        std::size_t halvings = 0;
        for (; halvings + 1 < frame.size() && cv::determinant(axes_) > 3.5; ++halvings) {
            axes_ *= 0.5;
            centre_ *= 0.5;
        }
        picture_ = &frame[halvings];
    }

    std::optional<Cell> Read(cv::Vec2d offset = {}) const {
        return Cell::Read(*picture_, centre_ + cv::Point2d(axes_ * offset), axes_);
    }

private:
    const cv::Mat* picture_;
    cv::Point2d centre_;
    cv::Matx22d axes_;
};

// Calls visit(place, printed cell, view, seen cell) for each cell of the level that is in view.
template <class Visit>
void ForCellsInView(const Page::Level& level, const Pyramid& frame, const Warp& warp, Visit visit) {
    const cv::Matx33d toPlaces = PlacesToPixels(level.picture.size()).inv();
    for (cv::Point2d centre : level.cells) {
        const cv::Point2d place = Apply(toPlaces, centre);
        const CellView view(frame, warp, place, level.picture.size());
        if (const auto seen = view.Read())
            visit(place, *Cell::Read(level.picture, centre), view, *seen);
    }
}

struct CellMatch {
    cv::Vec2d offset;
    Cell::Likeness likeness;
};

CellMatch Slide(const Cell& printed, const CellView& view, Cell seen) {
    cv::Vec2d offset;
    for (int steps = 1;; ++steps) {
        const cv::Vec2d step = printed.StepToMatch(seen);
        const double length = cv::norm(step);
        offset += length > kLongestStep ? step * (kLongestStep / length) : step;
        if (length < kSettledStep || steps == kMostSteps) break;
        const auto moved = view.Read(offset);
        if (!moved) break;
        seen = *moved;
    }
    return {offset, printed.Compare(seen)};
}

// Slides every cell into place by itself and fits the warp to them. Returns how far it moved.
double AlignOnce(const Page::Level& level, const Pyramid& frame, Alignment& alignment) {
    std::vector<Offset> offsets;
    std::vector<std::size_t> owners;  // each offset's verdict
    auto& cells = alignment.cells;
    cells.clear();
    ForCellsInView(
        level, frame, alignment.warp,
        [&](cv::Point2d place, const Cell& printed, const CellView& view, const Cell& seen) {
            const auto [offset, likeness] = Slide(printed, view, seen);
            const bool usable = likeness.overall > kUsableLikeness;
            if (usable) {
                const double trust = (likeness.overall - kUsableLikeness) / (1 - kUsableLikeness);
                offsets.push_back({place, offset, printed.Firmness() * trust});
                owners.push_back(cells.size());
            }
            cells.push_back(
                {place, printed.Distinctness(), usable && likeness.strict > kAgreeingLikeness});
        });
    if (offsets.size() < kCellsToFit) return 0;

    const bool refitBend = offsets.size() >= kCellsToBend && Span(level.picture.size()) > 90;
    const WarpFit fit = FitWarp(alignment.warp, offsets, level.picture.size(), refitBend);
    for (std::size_t i = 0; i < owners.size(); ++i)
        if (fit.misfits[i] > kAgreeingMisfit) cells[owners[i]].agrees = false;
    alignment.warp = fit.warp;
    return fit.moved;
}

// The page's span in camera pixels, and the share of it that is in view.
struct Extent {
    double span, inView;
};

Extent ExtentOf(const Warp& warp, cv::Size frame) {
    constexpr int kProbes = 6;
    const cv::Rect2d bounds(0, 0, frame.width, frame.height);
    const cv::Matx33d toPlaces = PlacesToPixels({kProbes, kProbes}).inv();
    int inside = 0;
    for (int i = 0; i < kProbes * kProbes; ++i)
        inside += bounds.contains(warp(Apply(toPlaces, cv::Point(i % kProbes, i / kProbes))));
    const Corners c = warp.PageCorners();
    return {std::sqrt((c[2] - c[0]).cross(c[3] - c[1]) / 2), double(inside) / (kProbes * kProbes)};
}

// The largest level no larger than `span`, or else the smallest.
int LevelOfSpan(const Page& page, double span) {
    int level = 0;
    while (level + 1 < std::ssize(page.levels) && Span(page.levels[level].picture.size()) > span)
        ++level;
    return level;
}

int FinestLevel(const Page& page, const Extent& extent, double largestSpan) {
    return LevelOfSpan(page, std::min(extent.span / kFinestStep,
                                      largestSpan / std::sqrt(std::max(extent.inView, 0.1))));
}

}  // namespace

double Alignment::Agreement() const {
    double agreeing = 0, all = 0;
    for (const Verdict& cell : cells) {
        all += cell.weight;
        if (cell.agrees) agreeing += cell.weight;
    }
    return std::ranges::count(cells, true, &Verdict::agrees) < kFewestAgreeing ? 0 : agreeing / all;
}

Alignment Align(const Page& page, const Pyramid& frame, const Warp& rough) {
    if (!rough.IsPlausible()) return {rough, {}};
    const int finest = FinestLevel(page, ExtentOf(rough, frame[0].size()), kLargestSpanInView);
    const int coarsest =
        std::max(finest, std::min(finest + 4, LevelOfSpan(page, kCoarsestSpan * 1.41)));

    Alignment alignment{rough, {}};
    for (int level = coarsest;; level = std::max(finest, level - 2)) {
        for (int round = 0; round < kMostRounds; ++round) {
            const double moved = AlignOnce(page.levels[level], frame, alignment);
            if (!alignment.warp.IsPlausible()) return {rough, {}};
            if (moved < kSettledFit) break;
        }
        if (level == finest) return alignment;
        if (level != coarsest && alignment.Agreement() < kHopeless) return {rough, {}};
    }
}

double Glance(const Page& page, const Pyramid& frame, const Warp& warp) {
    const int level = FinestLevel(page, ExtentOf(warp, frame[0].size()), kGlanceSpan);
    Alignment alignment{warp, {}};
    ForCellsInView(
        page.levels[level], frame, warp,
        [&](cv::Point2d place, const Cell& printed, const CellView&, const Cell& seen) {
            alignment.cells.push_back(
                {place, printed.Distinctness(), printed.Compare(seen).strict > kAgreeingLikeness});
        });
    return alignment.Agreement();
}

}  // namespace engine::tracking
