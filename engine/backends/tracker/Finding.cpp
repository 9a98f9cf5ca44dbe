#include "engine/backends/tracker/Finding.h"

#include <utility>

namespace engine::tracking {

namespace {

// A thumb and some blur leave a page a certainty of a third; wrong pages reach about a tenth.
constexpr double kCertaintyToFind = 0.3;
constexpr double kCertaintyToKeep = 0.2;
// The other measures of a Finding and its Alignment.
constexpr double kGripToFind = 3;
constexpr double kGripToKeep = 1;
constexpr double kMostConflict = 0.4;
constexpr double kMostClutter = 0.3;

Finding ExamineOnly(const Book& book, const Pyramid& frame, PageId page, const Warp& rough) {
    Alignment alignment = Align(book.At(page), frame, rough);
    const double certainty = book.Certainty(page, alignment);
    Finding finding{page, std::move(alignment), certainty};
    if (finding.IsTenable()) finding.clutter = Clutter(book.At(page), frame, finding.alignment);
    return finding;
}

}  // namespace

bool Finding::IsConvincing() const {
    return certainty >= kCertaintyToFind && alignment.grip >= kGripToFind &&
           alignment.Conflict() <= kMostConflict && clutter <= kMostClutter;
}

bool Finding::IsTenable() const {
    return certainty >= kCertaintyToKeep && alignment.grip >= kGripToKeep;
}

Finding Examine(const Book& book, const Pyramid& frame, PageId page, const Warp& rough) {
    Finding finding = ExamineOnly(book, frame, page, rough);
    if (!finding.IsTenable()) return finding;
    for (PageId other : book.LookAlikes(page)) {
        if (!book.IsFuller(other, finding.page)) continue;
        Finding fuller = ExamineOnly(book, frame, other, finding.alignment.warp);
        if (fuller.IsConvincing()) finding = std::move(fuller);
    }
    return finding;
}

}  // namespace engine::tracking
