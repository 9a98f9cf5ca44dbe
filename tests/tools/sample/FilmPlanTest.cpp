/*
 * Samples the film plan in small time steps and checks its course: the back with the code first,
 * then the pages in order, with an empty table after each. It also checks where a page's outline
 * lies and whether it stays still.
 */
#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "tools/sample/FilmPlan.h"

namespace {

using namespace tools::sample;

TEST(FilmPlanTest, PagesComeInOrderWhollyInViewWhileHeldWithAnEmptyTableBetween) {
    constexpr int kEmpty = -2;
    const FilmPlan plan;
    const cv::Rect view({}, kFilmSize);
    std::vector<int> course;
    for (double time = 0; time < plan.Seconds(); time += 0.002) {
        const auto shot = plan.At(time);
        const int showing = shot ? shot->page : kEmpty;
        const cv::Rect outline = shot ? cv::boundingRect(shot->corners) : cv::Rect();
        if (shot && shot->held) {
            // A page next to an empty sample is just arriving or leaving, so it must still lie
            // wholly outside the view.
            ASSERT_EQ(outline & view, outline) << time;
        } else if (shot && !(plan.At(time - 0.002) && plan.At(time + 0.002))) {
            ASSERT_TRUE((outline & view).empty()) << "a page pops in or out at " << time;
        }
        // Only changes are noted, so the course is independent of how long each stage lasts.
        if (course.empty() || course.back() != showing) course.push_back(showing);
    }
    EXPECT_THAT(course, testing::ElementsAre(Shot::kBack, kEmpty, 0, kEmpty, 1, kEmpty, 2, kEmpty,
                                             3, kEmpty, 4, kEmpty, 5, kEmpty));
}

TEST(FilmPlanTest, AHeldPageKeepsItsOutlineOnlyWithoutSway) {
    for (const bool sway : {false, true}) {
        const FilmPlan plan{.secondsPerPage = 20, .sway = sway};
        const Shot first = plan.At(plan.HeldFrom(2)).value();
        const Shot last = plan.At(plan.HeldFrom(2) + 19.9).value();
        EXPECT_TRUE(first.held && last.held);
        EXPECT_EQ(first.corners != last.corners, sway);
    }
}

}  // namespace
