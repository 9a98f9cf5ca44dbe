/*
 * Compares two pages cell by cell, so that an alignment of one can later be judged by just what
 * the other lacks. Levels are ranked from the smallest, because the last level has the same span
 * for all pages, which makes equal ranks equally large. The result holds one way only: its entries
 * are numbered like the cells of the first page, and AgreementWhereDifferent must be given that
 * same page.
 */
#include "engine/backends/tracker/Resemblance.h"

#include <algorithm>

#include "engine/backends/tracker/Cell.h"
#include "engine/backends/tracker/Pictures.h"

namespace engine::tracking {

namespace {

constexpr std::size_t kComparedLevels = 6;  // the last of them is fine enough to tell words apart
constexpr double kDifferentBelow = 0.5;     // likeness
constexpr double kLeastShared = 0.15;       // of the cells
constexpr int kFewestDiffering = 2;

const Page::Level& FromSmallest(const Page& page, std::size_t rank) {
    return page.levels[page.levels.size() - 1 - rank];
}

std::vector<bool> DifferingCells(const Page::Level& level, const cv::Mat& other) {
    const cv::Matx33d toOther = Resizing(level.picture.size(), other.size());
    // Too small to cut a cell from, so no cell can be shown to be shared.
    if (std::min(other.cols, other.rows) < 2 * Cell::kReach + 1)
        return std::vector(level.cells.size(), true);
    std::vector<bool> differs;
    for (cv::Point2d centre : level.cells) {
        const Cell theirs = Cell::Cut(other, Apply(toOther, centre));
        differs.push_back(Cell::Cut(level.picture, centre).Compare(theirs).strict <
                          kDifferentBelow);
    }
    return differs;
}

}  // namespace

std::optional<Resemblance> Resemblance::Between(const Page& page, const Page& other) {
    // Rank 5 has a span of about 204; a page with fewer levels lowers the rank for both. Each page
    // needs at least one level.
    const std::size_t top =
        std::min({kComparedLevels, page.levels.size(), other.levels.size()}) - 1;
    // Equal ranks have nearly equal areas, so a gap here means other proportions, and the cells
    // would not line up.
    const cv::Size gap =
        FromSmallest(page, top).picture.size() - FromSmallest(other, top).picture.size();
    if (std::abs(gap.width) > 2 || std::abs(gap.height) > 2) return std::nullopt;

    const auto compare = [&](std::size_t rank) {
        return DifferingCells(FromSmallest(page, rank), FromSmallest(other, rank).picture);
    };
    // The finest rank decides, so the coarser ones are compared only for pairs that pass. It is
    // still stored last, to keep index and rank the same.
    std::vector<bool> finest = compare(top);
    const auto differing = std::count(finest.begin(), finest.end(), true);
    if (double(differing) > (1 - kLeastShared) * double(finest.size())) return std::nullopt;

    Resemblance resemblance;
    // A single differing cell is let pass: the list stays empty, which makes the resemblance
    // complete.
    if (differing < kFewestDiffering) return resemblance;
    for (std::size_t rank = 0; rank < top; ++rank) resemblance.differs_.push_back(compare(rank));
    resemblance.differs_.push_back(std::move(finest));
    return resemblance;
}

double Resemblance::AgreementWhereDifferent(const Page& page, const Alignment& alignment) const {
    if (IsComplete()) return alignment.Agreement();
    // Alignments count levels from the largest. With 9 levels, level 0 is rank 8, and if six ranks
    // were compared it goes by rank 5, which is level 3.
    const std::size_t rank = page.levels.size() - 1 - alignment.level;
    const std::size_t compared = std::min(rank, differs_.size() - 1);
    // A cell of a level that was too large to compare goes by the cell that it lies in.
    const Page::Level& level = FromSmallest(page, compared);
    return alignment.Agreement([&](const Alignment::Verdict& verdict) {
        const int cell = level.CellAt(verdict.place);
        return cell >= 0 && differs_[compared][cell];
    });
}

}  // namespace engine::tracking
