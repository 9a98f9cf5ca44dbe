/*
 * Calls Recognizer directly, without an engine, and compares the pages and corners it reports with
 * those the view was drawn from. Learn turns a drawn picture into a known page; Show passes a view
 * to Look for some frames and gives back what the last one reported. Pages are held from frame to
 * frame, so the order of the views within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backends/tracker/Recognizer.h"
#include "tests/engine/backends/tracker/DrawnPages.h"

using namespace engine::tracking;
using drawn::kTilted;
using drawn::kUpright;
using drawn::View;
using drawn::WorstError;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Key;

namespace {

Corners Moved(Corners corners, cv::Point2d by, double scale = 1) {
    // Scaling is about the origin and comes before the shift: (290, 270) scaled by 1.5 and moved
    // by (-60, -20) becomes (375, 385), below a view 300 high.
    for (cv::Point2d& corner : corners) corner = corner * scale + by;
    return corners;
}

class RecognizerTest : public ::testing::Test {
protected:
    // Enough for every way of searching to have had its turn.
    static constexpr int kAWhile = 8;

    RecognizerTest() { cv::setNumThreads(0); }  // as in the app

    void Learn(PageId id, const cv::Mat& picture) {
        recognizer.Add(id, LearnPage(ReducePicture(picture)).value());
    }
    // What is reported after the camera has shown this for some frames, at 30 a second.
    Sightings Show(const cv::Mat& view, int frames = 1) {
        Sightings sightings;
        // The counter belongs to the fixture, so time keeps rising from one call to the next.
        for (int i = 0; i < frames; ++i) sightings = recognizer.Look(view, ++frame / 30.0);
        return sightings;
    }

    Recognizer recognizer;
    int frame = 0;
};

TEST_F(RecognizerTest, FindsTheRightPageHoweverItLies) {
    const cv::Mat pages[] = {drawn::Page(0), drawn::Page(1), drawn::Page(2, {360, 200})};
    for (int i = 0; i < 3; ++i) Learn(i, pages[i]);
    const struct {
        const char* name;
        PageId page;
        Corners corners;
        cv::Size view = drawn::kViewSize;
    } cases[] = {
        {"upside down", 0, {kUpright[2], kUpright[3], kUpright[0], kUpright[1]}},
        {"steeply tilted", 1, {{{130, 80}, {270, 80}, {310, 220}, {90, 220}}}},
        {"far away", 0, Moved(kTilted, {150, 80}, 0.4)},
        {"partly out of view", 1, Moved(kUpright, {-60, -20}, 1.5)},
        {"a wide page", 2, {{{40, 60}, {350, 50}, {360, 240}, {50, 230}}}},
        {"a large camera picture", 0, Moved(kTilted, {300, 50}, 3), {1920, 1080}},
    };
    // The cases follow each other on one recognizer, so a page also has to give way to the next
    // one or to its own new place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto seen = Show(View(pages[c.page], c.corners, drawn::Desk(c.view)), kAWhile);
        ASSERT_THAT(seen, ElementsAre(Key(c.page)));
        EXPECT_LT(WorstError(seen.at(c.page), c.corners), 1.5);
    }
}

TEST_F(RecognizerTest, FollowsAMovingPageWithoutDriftOrSearchingEveryFrame) {
    const cv::Mat page = drawn::Page(0);
    Learn(0, page);
    int searches = 0;
    for (int i = 0; i < 40; ++i) {
        // The swing stays in view, x from 25 to 370 and y from 10 to 295, with up to about 15
        // pixels between frames. The corners are compared with the true ones each time, so small
        // errors may not add up.
        const Corners corners = Moved(kTilted, {50 * std::sin(i * 0.3), 15 * std::sin(i * 0.5)});
        const auto seen = Show(View(page, corners));
        ASSERT_THAT(seen, ElementsAre(Key(0))) << "frame " << i;
        EXPECT_LT(WorstError(seen.at(0), corners), 0.5) << "frame " << i;
        searches += recognizer.Searched();
    }
    EXPECT_LT(searches, 20);
}

TEST_F(RecognizerTest, HoldsThroughAThumbAndBadFramesButNotAPageThatIsGone) {
    Learn(0, drawn::Page(0));
    const cv::Mat view = View(drawn::Page(0), kUpright);
    cv::Mat thumbed = view.clone(), blurred;
    // The disc hides the lower right corner: (290, 270) is about 64 pixels from its centre, within
    // the radius of 70.
    cv::circle(thumbed, {250, 220}, 70, 140, cv::FILLED);
    cv::blur(view, blurred, {40, 40});

    ASSERT_THAT(Show(view), ElementsAre(Key(0)));
    EXPECT_LT(WorstError(Show(thumbed, 12).at(0), kUpright), 1);
    EXPECT_THAT(Show(blurred, 5), ElementsAre(Key(0)));
    EXPECT_LT(WorstError(Show(view).at(0), kUpright), 0.5);
    EXPECT_THAT(Show(drawn::Desk(), 8), IsEmpty());
}

TEST_F(RecognizerTest, TellsLookAlikesApartEvenWhenOneTakesTheOthersPlace) {
    Learn(1, drawn::LookAlike(1));
    Learn(2, drawn::LookAlike(2));
    const cv::Mat foreign = View(drawn::LookAlike(3), kTilted);
    for (int i = 0; i < kAWhile; ++i) EXPECT_THAT(Show(foreign), IsEmpty());
    // One frame has to be enough to swap the pages, though they differ just in their lowest
    // quarter and lie in the same place.
    for (PageId page : {2, 1, 2})
        EXPECT_THAT(Show(View(drawn::LookAlike(page), kTilted)), ElementsAre(Key(page)));
    EXPECT_THAT(Show(foreign, 8), IsEmpty());
}

TEST_F(RecognizerTest, TellsAPageFromOneThatOnlyAddsToIt) {
    const cv::Mat full = drawn::Page(0), sparse = full.clone();
    // 235 is the grey of bare paper. What is left on the sparse page is on the full one too, so
    // finding it does not tell the two apart. The clone keeps the full page from being wiped as
    // well.
    sparse.rowRange(200, sparse.rows) = 235;
    Learn(0, sparse);
    Learn(1, full);
    for (PageId page : {0, 1, 0})
        EXPECT_THAT(Show(View(page ? full : sparse, kTilted), 2), ElementsAre(Key(page)));
}

TEST_F(RecognizerTest, ASharedFrameDoesNotMakeAForeignPageTheOnlyKnownOne) {
    const auto framed = [](int seed) {
        cv::Mat page = drawn::Page(100);
        // Leaves a common margin of 30 pixels at the sides and 40 above and below.
        drawn::Page(seed, {180, 240}).copyTo(page(cv::Rect(30, 40, 180, 240)));
        return page;
    };
    Learn(0, framed(0));
    ASSERT_THAT(Show(View(framed(0), kUpright)), ElementsAre(Key(0)));
    EXPECT_THAT(Show(View(framed(1), kUpright), 2 * kAWhile), IsEmpty());
}

TEST_F(RecognizerTest, TheSamePictureLearnedTwiceIsFoundOnce) {
    Learn(0, drawn::Page(0));
    Learn(1, drawn::Page(0));
    EXPECT_EQ(Show(View(drawn::Page(0), kTilted), kAWhile).size(), 1u);
}

TEST_F(RecognizerTest, PagesComeAndGoWhileOthersAreHeld) {
    const Corners left = Moved(kUpright, {-55, 40}, 0.75), right = Moved(left, {170, 0});
    const cv::Mat spread = View(drawn::Page(0), left, View(drawn::Page(1), right));
    Learn(1, drawn::Page(1));
    EXPECT_THAT(Show(spread, kAWhile), ElementsAre(Key(1)));
    Learn(0, drawn::Page(0));
    EXPECT_THAT(Show(spread, kAWhile), ElementsAre(Key(0), Key(1)));
    recognizer.Remove({1});
    // Pages already held are dropped over the empty desk, so the last check needs a new find.
    Show(drawn::Desk(), kAWhile);
    EXPECT_THAT(Show(spread, kAWhile), ElementsAre(Key(0)));
}

TEST_F(RecognizerTest, ABentPageIsHeldByItsRealCorners) {
    Learn(0, drawn::Page(0));
    // The page arches like one near the spine: its sides sag by 10 pixels.
    const cv::Mat flat = View(drawn::Page(0), kUpright);
    cv::Mat2f source(flat.size());
    source.forEach([](cv::Vec2f& from, const int* at) {
        const float across = float(at[1] - 200) / 90;
        // The map tells where each pixel is read from, so reading higher up moves the picture
        // down: by 0 at x = 200 and by 10 at x = 110 and 290, the page's sides.
        from = {float(at[1]), float(at[0]) - 10 * across * across};
    });
    cv::Mat bent;
    cv::remap(flat, bent, source, {}, cv::INTER_LINEAR);
    const auto seen = Show(bent, kAWhile);
    ASSERT_THAT(seen, ElementsAre(Key(0)));
    EXPECT_LT(WorstError(seen.at(0), Moved(kUpright, {0, 10})), 2);
}

TEST_F(RecognizerTest, CameraPicturesOfAnySizeAreSafe) {
    Learn(0, drawn::Page(0));
    for (cv::Size size : {cv::Size(1, 1), {16, 16}, {3000, 2}, {2, 3000}}) {
        // The page is held again before each odd size, so the change of size also hits a page
        // being followed.
        ASSERT_THAT(Show(View(drawn::Page(0), kUpright), kAWhile), ElementsAre(Key(0)));
        EXPECT_THAT(Show(drawn::Page(5, size), kAWhile), IsEmpty()) << size;
    }
}

}  // namespace
