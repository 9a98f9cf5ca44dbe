#include "engine/backends/tracker/Resemblance.h"

#include <algorithm>

#include "engine/backends/tracker/Cell.h"

namespace engine::tracking {

namespace {

constexpr std::size_t kLevelsFromSmallest = 6;  // fine enough to tell words apart
constexpr double kSameLikeness = 0.7;
constexpr double kLeastShared = 0.15;  // of the cells
constexpr int kFewestDiffering = 3;

}  // namespace

std::optional<Resemblance> Resemblance::Between(const Page& page, const Page& other) {
    const std::size_t back =
        std::min({kLevelsFromSmallest, page.levels.size(), other.levels.size()});
    const Page::Level& level = page.levels[page.levels.size() - back];
    const cv::Mat& theirs = other.levels[other.levels.size() - back].picture;
    const cv::Size size = level.picture.size();
    if (std::abs(size.width - theirs.cols) > 2 || std::abs(size.height - theirs.rows) > 2)
        return std::nullopt;

    constexpr int kSquare = 4;  // pixels of the level to one of the map
    cv::Mat1b differs(size / kSquare, 0);
    const cv::Matx33d toTheirs = Resizing(size, theirs.size());
    const cv::Matx33d toMap = Resizing(size, differs.size());
    int differing = 0;
    for (cv::Point2d centre : level.cells) {
        const auto same = Cell::Read(theirs, Apply(toTheirs, centre));
        if (same && Cell::Read(level.picture, centre)->Compare(*same).strict > kSameLikeness)
            continue;
        ++differing;
        const cv::Point2d reach(Cell::kReach, Cell::kReach);
        const cv::Rect square(cv::Point(Apply(toMap, centre - reach)),
                              cv::Point(Apply(toMap, centre + reach)) + cv::Point(1, 1));
        differs(square & cv::Rect({}, differs.size())) = 1;
    }
    if (differing > (1 - kLeastShared) * double(level.cells.size())) return std::nullopt;

    Resemblance resemblance;
    if (differing >= kFewestDiffering) resemblance.differs_ = differs;
    return resemblance;
}

double Resemblance::AgreementWhereDifferent(const Alignment& alignment) const {
    if (differs_.empty()) return alignment.Agreement();
    const cv::Matx33d toMap = PlacesToPixels(differs_.size());
    double agreeing = 0, all = 0;
    for (const auto& cell : alignment.cells) {
        if (!differs_(cv::Point(Apply(toMap, cell.place)))) continue;
        all += cell.weight;
        if (cell.agrees) agreeing += cell.weight;
    }
    return all > 0 ? agreeing / all : 0;
}

}  // namespace engine::tracking
