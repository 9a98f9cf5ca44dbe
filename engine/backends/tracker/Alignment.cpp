#include "engine/backends/tracker/Alignment.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/tracker/CellView.h"
#include "engine/backends/tracker/WarpFit.h"

namespace engine::tracking {

namespace {

// Choosing levels.
constexpr double kFinestStep = 0.85;        // camera pixels to a pixel of the finest level used
constexpr double kLargestSpanInView = 300;  // finer levels cost time and gain little
constexpr double kCoarsestSpan = 68;
constexpr double kSmallestBlurredSpan = 80;
constexpr double kGlanceSpan = 150;
// Agreements at which to give up on finer levels, and to do without coarser ones.
constexpr double kHopeless = 0.1;
constexpr double kSharpEnough = 0.6;
constexpr double kCoarserMargin = 1.15;

// Fitting the warp on one level.
constexpr int kMostRounds = 4;
constexpr double kSettledFit = 0.6;  // pixels
constexpr double kNoGrip = 0.5;
constexpr std::size_t kCellsToFit = 5;
constexpr std::size_t kCellsToBend = 40;
constexpr double kSpanToBend = 90;

// Judging cells.
constexpr double kAgreeingLikeness = 0.55;
constexpr double kConflictingLikeness = 0.4;
constexpr double kAgreeingMisfit = 0.8;  // pixels
constexpr double kHiddenGain = 0.35;     // of that of the agreeing cells
constexpr double kHiddenWeight = 0.3;
constexpr double kClutterContrast = 7;  // above any noise
constexpr int kFewestAgreeing = 8;

// Calls visit(place, printed cell, view) for each cell of the level that is in view.
template <class Visit>
void ForCellsInView(const Page::Level& level, const Pyramid& frame, const Warp& warp, Visit visit) {
    const cv::Matx33d toPlaces = PlacesToPixels(level.picture.size()).inv();
    for (cv::Point2d centre : level.cells) {
        const cv::Point2d place = Apply(toPlaces, centre);
        CellView view(frame, warp, place, level.picture.size());
        if (view.InPicture()) visit(place, Cell::Cut(level.picture, centre), view);
    }
}

// A cell that a thumb or a glare has wiped blank says less against the page than one that shows
// some other print.
void ExcuseHidden(std::vector<Alignment::Verdict>& cells, const std::vector<double>& gains) {
    std::vector<double> usual;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].agrees) usual.push_back(gains[i]);
    if (usual.empty()) return;
    const auto median = usual.begin() + std::ssize(usual) / 2;
    std::ranges::nth_element(usual, median);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].agrees || gains[i] >= kHiddenGain * *median) continue;
        cells[i].weight *= kHiddenWeight;
        cells[i].conflicts = false;
    }
}

// Slides every cell into place by itself and fits the warp to them. Returns how far it moved.
double AlignOnce(const Page::Level& level, const Pyramid& frame, Alignment& alignment) {
    auto& cells = alignment.cells;
    cells.clear();
    alignment.grip = 0;
    std::vector<double> gains;  // for each cell, the contrast seen over the contrast printed
    std::vector<Offset> offsets;
    std::vector<std::size_t> owners;  // each offset's cell
    ForCellsInView(level, frame, alignment.warp,
                   [&](cv::Point2d place, const Cell& printed, CellView& view) {
                       const cv::Vec2d offset = view.SlideOnto(printed);
                       const auto [overall, strict] = printed.Compare(view.Seen());
                       const double trust = (overall - kAgreeingLikeness) / (1 - kAgreeingLikeness);
                       if (trust > 0) {
                           offsets.push_back({place, offset, printed.Firmness() * trust});
                           owners.push_back(cells.size());
                       }
                       gains.push_back(view.Seen().Contrast() / printed.Contrast());
                       cells.push_back(
                           {.place = place,
                            .weight = printed.Distinctness(),
                            .agrees = trust > 0 && strict > kAgreeingLikeness,
                            .conflicts = strict < kConflictingLikeness && view.Seen().HasDetail()});
                   });
    if (offsets.size() < kCellsToFit) return 0;

    const cv::Size size = level.picture.size();
    const bool refitBend = offsets.size() >= kCellsToBend && Span(size) > kSpanToBend;
    const WarpFit fit = FitWarp(alignment.warp, offsets, size, refitBend);
    cv::Matx22d hold;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        auto& cell = cells[owners[i]];
        if (fit.misfits[i] > kAgreeingMisfit) cell.agrees = false;
        if (cell.agrees) hold += offsets[i].firmness;
    }
    ExcuseHidden(cells, gains);
    alignment.grip = cv::trace(hold) / 2 - std::hypot((hold(0, 0) - hold(1, 1)) / 2, hold(0, 1));
    alignment.warp = fit.warp;
    return fit.moved;
}

Alignment AlignLevel(const Page& page, int level, const Pyramid& frame, const Warp& rough) {
    Alignment alignment{rough, level};
    for (int round = 0; round < kMostRounds; ++round) {
        const double moved = AlignOnce(page.levels[level], frame, alignment);
        if (!alignment.warp.IsPlausible()) return {rough, level};
        if (moved < kSettledFit || (round > 0 && alignment.grip < kNoGrip)) break;
    }
    return alignment;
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
    if (std::ranges::count(cells, true, &Verdict::agrees) < kFewestAgreeing) return 0;
    return Agreement([](const Verdict&) { return true; });
}

double Alignment::Conflict() const {
    double conflicting = 0, all = 0;
    for (const Verdict& cell : cells) {
        if (cell.conflicts) conflicting += cell.weight;
        if (cell.conflicts || cell.agrees) all += cell.weight;
    }
    return all > 0 ? conflicting / all : 0;
}

Alignment Align(const Page& page, const Pyramid& frame, const Warp& rough) {
    if (!rough.IsPlausible()) return {rough};
    const int finest = FinestLevel(page, ExtentOf(rough, frame[0].size()), kLargestSpanInView);
    const int coarsest = std::clamp(LevelOfSpan(page, kCoarsestSpan), finest, finest + 4);

    Alignment best = AlignLevel(page, coarsest, frame, rough);
    Warp trusted = best.warp;
    while (best.level > finest) {
        best = AlignLevel(page, std::max(finest, best.level - 2), frame, best.warp);
        if (best.Agreement() >= kHopeless)
            trusted = best.warp;
        else if (best.level > finest)
            return best;
    }
    // A blurred picture lacks the fine print; what it does show is on a coarser level.
    const int blurriest = std::min(finest + 2, LevelOfSpan(page, kSmallestBlurredSpan));
    for (int level = finest + 1; level <= blurriest && best.Agreement() < kSharpEnough; ++level) {
        Alignment coarser = AlignLevel(page, level, frame, trusted);
        if (coarser.Agreement() > kCoarserMargin * best.Agreement()) best = std::move(coarser);
    }
    return best;
}

double Clutter(const Page& page, const Pyramid& frame, const Alignment& alignment) {
    const Page::Level& level = page.levels[alignment.level];
    const cv::Matx33d toPlaces = PlacesToPixels(level.picture.size()).inv();
    const auto cluttered = std::ranges::count_if(level.blanks, [&](cv::Point2d centre) {
        const CellView view(frame, alignment.warp, Apply(toPlaces, centre), level.picture.size());
        return view.InPicture() && view.Seen().HasDetail() &&
               view.Seen().Contrast() > kClutterContrast;
    });
    const auto agreeing = std::ranges::count(alignment.cells, true, &Alignment::Verdict::agrees);
    return double(cluttered) / double(agreeing + 1);
}

double Glance(const Page& page, const Pyramid& frame, const Warp& warp) {
    const int level = FinestLevel(page, ExtentOf(warp, frame[0].size()), kGlanceSpan);
    Alignment alignment{warp, level};
    ForCellsInView(
        page.levels[level], frame, warp,
        [&](cv::Point2d place, const Cell& printed, const CellView& view) {
            alignment.cells.push_back({place, printed.Distinctness(),
                                       printed.Compare(view.Seen()).strict > kAgreeingLikeness});
        });
    return alignment.Agreement();
}

}  // namespace engine::tracking
