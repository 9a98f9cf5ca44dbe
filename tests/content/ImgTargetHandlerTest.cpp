/*
 * Checks how a page reacts when its target is found or lost: scan hint, vibration, mesh, clip
 * playback and the fade of the surface colour. Tests load a book through the real loader, then
 * feed statuses to the scripted tracker and step one frame to have them delivered. Found and lost
 * run only when a page changes between shown and not shown, and a new handler's first report
 * counts as such a change. The hint is shared by all pages, while colour, mesh and player belong
 * to each page's own surface.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/content/ContentScreenFixture.h"

using engine::TargetStatus;
using engine::TargetStatusDetail;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One frame of this length raises a fade's alpha by 0.2 * 0.1 = 0.02, the unit behind the alpha
// values expected below.
constexpr double kDt = 0.1;

class ImgTargetHandlerTest : public ContentScreenFixture {
protected:
    // A screen whose pages "p<i>" have just become targets; their handlers
    // start in the next frame.
    void MakePages(int count) {
        // Page names follow from the index, so Report, Surface and the other helpers can find a
        // page by number alone. The book is answered for an empty code, which is what SetUp leaves
        // in `Cod`.
        std::vector<std::pair<std::string, std::string>> pages;
        for (int i = 0; i < count; ++i)
            pages.emplace_back("p" + std::to_string(i), "c" + std::to_string(i));
        AnswerBook(kFirst, "", pages);
        AddLoadTracker();
        // Three frames take the loader from its start through the check's answer to the arrival of
        // the pictures, when the targets are made.
        Step(kDt);
        Step(kDt);
        Step(kDt);
        ASSERT_EQ(tracker->Targets().size(), std::size_t(count));
        // let the loader's own scan hint come and go before the pages speak
        Step(kDt);
        // By now each handler has had its first report, a lost one, so pages start out white with
        // alpha 0, mesh off and clip stopped.
        logs.Clear();
    }
    // Delivered at the next frame's platform phase.
    void Report(int page, TargetStatus status,
                TargetStatusDetail detail = TargetStatusDetail::Normal) {
        tracker->SetStatus("p" + std::to_string(page), status, detail);
        Step(kDt);
    }
    // Valid only once the page's marker exists; the surface is expected to be the marker's first
    // child.
    engine::SceneObject& Surface(int page) {
        return Find("Marker" + std::to_string(page))->GetChild(0);
    }
    engine::MeshRenderer& Mesh(int page) {
        return *Surface(page).GetComponent<engine::MeshRenderer>();
    }
    engine::Color Colour(int page) { return Mesh(page).GetMaterial().color; }
    engine::VideoPlayer& Player(int page) {
        return *Surface(page).GetComponent<engine::VideoPlayer>();
    }
};

TEST_F(ImgTargetHandlerTest, FirstReportOfANewTargetIsLost) {
    AnswerBook(kFirst, "", {{"p0", "c0"}});
    AddLoadTracker();
    Step(kDt);
    Step(kDt);
    Step(kDt);
    // Hint off and clip playing are the opposite of what a lost page leaves, so the checks below
    // show that the lost really ran.
    scan->SetActive(false);
    Player(0).Play();
    Step(kDt);  // the handler starts: the target is at no pose
    EXPECT_THAT(logs.Infos(), ::testing::Contains("Target status: p0 NO_POSE -- NOT_OBSERVED"));
    EXPECT_TRUE(scan->ActiveSelf());
    EXPECT_FALSE(Player(0).IsPlaying());
    EXPECT_EQ(Colour(0), (engine::Color{1, 1, 1, 0}));
    EXPECT_FALSE(Mesh(0).Enabled());
    EXPECT_EQ(device->vibrations, 0);
}

TEST_F(ImgTargetHandlerTest, TargetAlreadyVisibleAtItsFirstReportIsFound) {
    AnswerBook(kFirst, "", {{"p0", "c0"}});
    AddLoadTracker();
    Step(kDt);
    Step(kDt);
    Step(kDt);
    // Set before the handler's first frame, so that its first report is already a found one and
    // the surface never passes through the lost colour.
    tracker->SetStatus("p0", TargetStatus::Tracked);
    Step(kDt);  // the status arrives, then the handler starts with it
    EXPECT_EQ(device->vibrations, 1);
    EXPECT_TRUE(Player(0).IsPlaying());
    EXPECT_FALSE(scan->ActiveSelf());
    // the template's surface is opaque already: the fade writes nothing
    EXPECT_EQ(Colour(0), kTemplateColor);
    Step(kDt);
    EXPECT_EQ(Colour(0), kTemplateColor);
}

TEST_F(ImgTargetHandlerTest, PageStatesFollowTheReports) {
    MakePages(1);
    // `call` is true only where `shown` differs from the row before, counting the start as not
    // shown. Tracked, Limited and ExtendedTracked all count as shown, so moving between them
    // neither vibrates nor touches the hint, and a change of detail alone does nothing.
    struct Row {
        TargetStatus status;
        TargetStatusDetail detail;
        bool call;  // found or lost is called
        bool shown;
        int vibrations;
    } rows[] = {
        {TargetStatus::Tracked, TargetStatusDetail::Normal, true, true, 1},
        {TargetStatus::Limited, TargetStatusDetail::Normal, false, true, 1},
        {TargetStatus::ExtendedTracked, TargetStatusDetail::Normal, false, true, 1},
        {TargetStatus::ExtendedTracked, TargetStatusDetail::ExcessiveMotion, false, true, 1},
        {TargetStatus::NoPose, TargetStatusDetail::NotObserved, true, false, 1},
        {TargetStatus::NoPose, TargetStatusDetail::Relocalizing, false, false, 1},
        {TargetStatus::Limited, TargetStatusDetail::Normal, true, true, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(engine::StatusText(row.status)) + " " +
                     std::string(engine::StatusDetailText(row.detail)));
        // the hint as the state would leave it: a call flips it, no call keeps it
        scan->SetActive(row.shown);
        Report(0, row.status, row.detail);
        // Found hides the hint and lost shows it, the opposite of `shown`, so a flipped value
        // reveals a call and an unchanged one its absence.
        EXPECT_EQ(scan->ActiveSelf(), row.call ? !row.shown : row.shown);
        EXPECT_EQ(device->vibrations, row.vibrations);
        EXPECT_EQ(Mesh(0).Enabled(), row.shown);
        EXPECT_EQ(Player(0).IsPlaying(), row.shown);
        if (!row.shown) {
            EXPECT_EQ(Colour(0).r, 1);
        }
    }
    EXPECT_THAT(logs.Infos(), ::testing::Contains("Target status: p0 LIMITED -- NORMAL"));
}

// From 0.04 after the first frame, 48 more steps of 0.02 reach 1, which makes 0.1 + 4.8 = 4.9 s.
// The tolerance leaves room for a frame more or less from rounding.
TEST_F(ImgTargetHandlerTest, FoundFadesInAtPointTwoPerSecondFromTheLostColour) {
    MakePages(1);
    Report(0, TargetStatus::Tracked);
    // one increment inside the report, one at the end of its frame
    EXPECT_FLOAT_EQ(Colour(0).a, 0.04f);
    EXPECT_EQ(Colour(0).r, 1);
    EXPECT_EQ(Colour(0).g, 1);
    EXPECT_EQ(Colour(0).b, 1);
    double seconds = kDt;
    // The limit of 10 s ends the loop if the fade never gets to 1, so the test fails instead of
    // hanging.
    while (Colour(0).a < 1 && seconds < 10) {
        Step(kDt);
        seconds += kDt;
    }
    EXPECT_EQ(Colour(0).a, 1.0f) << "lands on 1 exactly";
    EXPECT_NEAR(seconds, 4.9, 0.15);
    Step(kDt);
    EXPECT_EQ(Colour(0).a, 1.0f);
}

TEST_F(ImgTargetHandlerTest, FadesAddUpAndOutliveTheLost) {
    MakePages(1);
    Report(0, TargetStatus::Tracked);  // fade A
    Report(0, TargetStatus::NoPose);   // alpha back to 0; A goes on
    EXPECT_FALSE(Mesh(0).Enabled());
    // Lost sets alpha to 0 during the frame, then fade A, still running, adds its 0.02 at the end
    // of it.
    EXPECT_FLOAT_EQ(Colour(0).a, 0.02f);
    Report(0, TargetStatus::Tracked);  // fade B beside A
    float before = Colour(0).a;
    Step(kDt);
    // Both fades write to the same colour, so one frame adds 2 * 0.02.
    EXPECT_NEAR(Colour(0).a - before, 0.04f, 1e-5);
    EXPECT_EQ(device->vibrations, 2);
}

TEST_F(ImgTargetHandlerTest, FoundAfterAFinishedFadeShowsOpaqueAtOnce) {
    MakePages(1);
    Report(0, TargetStatus::Tracked);
    Report(0, TargetStatus::NoPose);
    // 60 frames could add 1.2, more than the full range, so the fade is surely over. It changes
    // only the colour and does not switch the mesh back on.
    for (int i = 0; i < 60; ++i) Step(kDt);  // the fade finishes with the page lost
    EXPECT_FALSE(Mesh(0).Enabled());
    EXPECT_EQ(Colour(0), (engine::Color{1, 1, 1, 1}));
    Report(0, TargetStatus::Tracked);
    // Alpha is already 1, so the new fade has nothing to add and goes straight on to playing the
    // clip.
    EXPECT_EQ(Colour(0), (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(Mesh(0).Enabled());
    EXPECT_TRUE(Player(0).IsPlaying());
}

TEST_F(ImgTargetHandlerTest, LostStopsSoTheNextPlayStartsFromTheBeginning) {
    MakePages(1);
    Report(0, TargetStatus::Tracked);
    // The scripted video reports a position of 2.5 s with the next frame, so there is progress for
    // the lost to reset.
    videos->News().picture = {.texture = nullptr, .time = 2.5};
    Step(kDt);
    ASSERT_EQ(Player(0).Time(), 2.5);
    Report(0, TargetStatus::NoPose);
    EXPECT_EQ(Player(0).Time(), 0);
    Report(0, TargetStatus::Tracked);
    EXPECT_TRUE(Player(0).IsPlaying());
    EXPECT_EQ(Player(0).Time(), 0);
}

// Each found or lost writes the shared hint without looking at the other pages, so the latest
// change decides. Page 1's loss shows it although page 0 is still tracked and playing.
TEST_F(ImgTargetHandlerTest, OnePageLostShowsTheHintWhileAnotherIsTracked) {
    MakePages(2);
    Report(0, TargetStatus::Tracked);
    Report(1, TargetStatus::Tracked);
    EXPECT_FALSE(scan->ActiveSelf());
    Report(1, TargetStatus::NoPose);
    EXPECT_TRUE(scan->ActiveSelf());
    EXPECT_TRUE(Player(0).IsPlaying());
    EXPECT_TRUE(Mesh(0).Enabled());
    Report(1, TargetStatus::Limited);
    EXPECT_FALSE(scan->ActiveSelf());
}

TEST_F(ImgTargetHandlerTest, WithoutAzioniLostDoesNothingMoreAndFoundDoesNotPlay) {
    AnswerBook(kFirst, "", {{"p0", "c0"}});
    AddLoadTracker();
    Step(kDt);
    Step(kDt);
    Step(kDt);
    // Switched off only after the target was made, so loading is unaffected and just the handler's
    // lookup of this object fails.
    azioni->SetActive(false);
    Player(0).Play();
    logs.Clear();
    Step(kDt);  // first report: lost
    ASSERT_EQ(logs.Errors().size(), 1u);
    EXPECT_THAT(logs.Errors()[0], ::testing::HasSubstr("Azioni"));
    EXPECT_TRUE(Player(0).IsPlaying()) << "the clip is not stopped";
    // Lost ends at the failed lookup, before it stops the clip, writes the colour or hides the
    // mesh.
    EXPECT_EQ(Colour(0), kTemplateColor);
    EXPECT_TRUE(Mesh(0).Enabled());

    Player(0).Stop();
    // Mesh and clip are put in the lost state by hand, since the lost did not get that far;
    // otherwise the checks after the found would pass without it.
    Mesh(0).SetEnabled(false);
    Report(0, TargetStatus::Tracked);
    EXPECT_EQ(logs.Errors().size(), 2u);
    // Found vibrates and shows the mesh before its fade looks for the object, so those two happen
    // even though the fade fails.
    EXPECT_EQ(device->vibrations, 1);
    EXPECT_TRUE(Mesh(0).Enabled());
    EXPECT_FALSE(Player(0).IsPlaying()) << "the fade ended before it could play";
    // the report itself went through: the page now counts as shown
    Report(0, TargetStatus::Limited);
    EXPECT_EQ(device->vibrations, 1);
}

}  // namespace

TEST_F(ImgTargetHandlerTest, ANewPageShowsTheHintWhileAnotherIsTracked) {
    AnswerCheck(kFirst, "", "cover.png[" + Entries({{"p0", "c0"}, {"p1", "c1"}}));
    AnswerPicture(kFirst, "p0", 40, 60);
    AnswerClip(kFirst, "c0", "zero");
    AnswerClip(kFirst, "c1", "one");
    // Page 1's picture is held back so that its target is made only after page 0 is already
    // tracked and playing.
    engine::testkit::ScriptedAnswer late;
    late.picture.emplace(40, 60);
    late.held = true;
    web->Answer(content::TargetAddress(kFirst, "p1"), late);
    AddLoadTracker();
    // Takes page 0 through loading and its first report, which is lost, so that the Tracked below
    // counts as a change.
    for (int i = 0; i < 4; ++i) Step(kDt);
    Report(0, TargetStatus::Tracked);
    ASSERT_FALSE(scan->ActiveSelf());
    ASSERT_TRUE(Player(0).IsPlaying());

    web->Release(content::TargetAddress(kFirst, "p1"));
    Step(kDt);  // the picture arrives: page 1's target is made
    Step(kDt);  // its handler starts with a lost report
    EXPECT_TRUE(scan->ActiveSelf());
    EXPECT_TRUE(Player(0).IsPlaying()) << "the tracked page plays on";
    EXPECT_FALSE(Player(1).IsPlaying());
}

TEST_F(ImgTargetHandlerTest, ASurfaceWithoutAControllerEndsTheLostAtTheStop) {
    // a template whose surface lacks the controller
    auto& bare = rt->ActiveScene().Create("BareTemplate");
    bare.AddComponent<engine::VideoPlayer>();
    bare.AddComponent<engine::MeshRenderer>().GetMaterial().color = kTemplateColor;
    AnswerBook(kFirst, "", {{"p0", "c0"}});
    // Replaces the template that the helper had set; this works because the loader does not use it
    // before the next frame.
    AddLoadTracker().Model = &bare;
    Step(kDt);
    Step(kDt);
    Step(kDt);
    logs.Clear();
    scan->SetActive(false);
    Step(kDt);  // first report: lost
    // The order within a lost is hint, stop of the clip, then colour and mesh. Stopping needs the
    // controller, so the steps after it are skipped and the surface keeps the template's look.
    EXPECT_TRUE(scan->ActiveSelf()) << "the hint came before the failing step";
    EXPECT_THAT(logs.Errors(), ElementsAre("object 'Video' has no video controller"));
    EXPECT_EQ(Colour(0), kTemplateColor) << "nothing after the failing step ran";
    EXPECT_TRUE(Mesh(0).Enabled());
}
