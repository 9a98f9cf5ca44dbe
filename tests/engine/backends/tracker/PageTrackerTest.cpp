/*
 * Runs an engine scene with the real PageTracker while a scripted camera hands it drawn pictures,
 * and checks the target's status, whether its video surface shows and where that surface would be
 * drawn. AddPage gives a target its handler and a surface as first child, which the checking
 * helpers rely on. Show hands over one picture and runs frames until the backdrop carries it;
 * ShowUntilFound goes on until the target is tracked. Engine time moves by what is passed to
 * RunFrame, so the tests on timeouts choose their own seconds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/ImgTargetHandler.h"
#include "content/LoadTracker.h"
#include "content/VideoController.h"
#include "engine/backends/tracker/PageTracker.h"
#include "engine/engine.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/RunUntil.h"
#include "engine/testing/ScriptedCamera.h"
#include "engine/testing/ScriptedVideo.h"
#include "tests/engine/backends/tracker/DrawnPages.h"

using namespace engine;
using drawn::Corners;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The Mat is a view of the texture's own memory. It already has the size and type that merge
// produces, so merge writes in place instead of allocating a new picture.
std::shared_ptr<Texture> TextureOf(const cv::Mat& grey, int alpha = 255) {
    auto texture = std::make_shared<Texture>(grey.cols, grey.rows);
    cv::Mat rgba(grey.size(), CV_8UC4, texture->Pixels().data());
    cv::merge(std::vector{grey, grey, grey, cv::Mat(grey.size(), CV_8U, cv::Scalar(alpha))}, rgba);
    return texture;
}

// A content screen with the real tracker and page handler, and a scripted camera.
class PageTrackerTest : public ::testing::Test {
protected:
    PageTrackerTest() {
        rt.RegisterScene("Empty", [](Scene&) {});
        Scene& scene = rt.ActiveScene();
        backdrop = &scene.Create("Backdrop").AddComponent<Backdrop>();
        auto& loader = scene.Create("Azioni").AddComponent<LoadTracker>();
        loader.SetEnabled(false);  // only its scan hint is wanted
        loader.Scan = &scene.Create("ScanHint");
    }

    ImageTarget& AddPage(const std::string& name, const cv::Mat& picture) {
        ImageTarget& target = tracker->CreateImageTarget(TextureOf(picture), 1, name);
        target.Object().AddComponent<ImgTargetHandler>();
        SceneObject& surface = rt.ActiveScene().Create("Video", &target.Object());
        surface.AddComponent<MeshRenderer>();
        surface.AddComponent<VideoController>();
        // The surface's mesh spans 10 units, from -5 to 5, so a tenth of the target's size makes
        // it cover the target: for a width of 1, 10 * 0.1 = 1.
        surface.GetTransform().localScale = {target.GetSize().x / 10, 1, target.GetSize().y / 10};
        return target;
    }

    // Frames run, but the clock all but stands still: however slow the machine, nothing times out.
    template <class F>
    [[nodiscard]] bool Await(F done) {
        return testkit::Eventually([&] {
            rt.RunFrame(1e-6);
            return done();
        });
    }
    // One camera frame, until it is on the backdrop.
    void Show(const cv::Mat& view) {
        camera->picture = TextureOf(view);
        rt.RunFrame(1.0 / 30);
        // Compares pointers, not pixels: TextureOf makes a new texture for each call, so showing
        // the same view again still waits for the new frame.
        ASSERT_TRUE(Await([&] { return backdrop->picture == camera->picture; }));
    }
    void ShowUntilFound(const ImageTarget& target, const cv::Mat& view) {
        Show(view);
        ASSERT_TRUE(Await([&] { return target.Status() == TargetStatus::Tracked; }));
    }

    static bool SurfaceShows(const ImageTarget& target) {
        return target.Object().GetChild(0).GetComponent<MeshRenderer>()->Enabled();
    }
    Corners DrawnCorners(const ImageTarget& target) const {
        const Vec3 mesh[] = {{-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}};
        Corners corners;
        for (int i = 0; i < 4; ++i) {
            const Vec3 point = target.GetTransform().GetChild(0).TransformPoint(mesh[i]);
            EXPECT_GT(point.z, 0) << "behind the camera";
            const Vec2 pixel = backdrop->projection.Project(point);
            // Project counts from the picture's edge, the drawn corners from the centre of the
            // first pixel, so that 0.5 here is 0 there.
            corners[i] = {pixel.x - 0.5, pixel.y - 0.5};
        }
        return corners;
    }

    // Declared before the engine, whose initializer uses them. The log capture stands before it
    // too and so hears the engine's start and its end.
    std::shared_ptr<testkit::FakeDevice> device = std::make_shared<testkit::FakeDevice>();
    std::shared_ptr<testkit::ScriptedCamera> camera = std::make_shared<testkit::ScriptedCamera>();
    std::shared_ptr<PageTracker> tracker = std::make_shared<PageTracker>();
    testkit::LogCapture logs;
    Engine rt{Services{.device = device,
                       .tracker = tracker,
                       .camera = camera,
                       .video = std::make_shared<testkit::ScriptedVideo>()}};
    Ref<Backdrop> backdrop;
};

TEST_F(PageTrackerTest, APageIsFoundFollowedAndLostWithItsSurfaceOnItsCorners) {
    const ImageTarget& other = AddPage("other", drawn::Page(1));
    ImageTarget& page = AddPage("page", drawn::Page(0));
    std::vector<TargetStatus> reports;
    page.statusReported.Add([&](TargetStatus status, auto) { reports.push_back(status); });

    Corners corners = drawn::kTilted;  // as no lens of the assumed kind would show it
    ShowUntilFound(page, drawn::View(drawn::Page(0), corners));
    for (int i = 0; i < 6; ++i) {
        // Six steps add (36, -12), which keeps the page inside the view of 400 by 300.
        for (cv::Point2d& corner : corners) corner += cv::Point2d(6, -2);
        Show(drawn::View(drawn::Page(0), corners));
        EXPECT_LT(drawn::WorstError(DrawnCorners(page), corners), 0.4);
    }
    // Points in front of the camera have positive z, so a negative z points back at the viewer.
    EXPECT_LT(page.GetTransform().Rotation().Rotate({0, 1, 0}).z, 0) << "y points out of the paper";
    EXPECT_TRUE(SurfaceShows(page));
    EXPECT_FALSE(SurfaceShows(other));

    // A page is held through a few misses, so one empty frame would not do. The exact list of
    // reports below also shows that the page was not lost and found again while it moved.
    for (int i = 0; i < 8; ++i) Show(drawn::Desk());
    EXPECT_FALSE(SurfaceShows(page));
    EXPECT_THAT(reports, ElementsAre(TargetStatus::Tracked, TargetStatus::NoPose));
    EXPECT_EQ(device->vibrations, 1);
    EXPECT_THAT(logs.Errors(), IsEmpty());
}

// The two pages share their upper three quarters and lie in the same place, so the second has to
// push out the first. The hint counts as hidden when the lookup by name does not find it.
TEST_F(PageTrackerTest, TurningToAnotherPageLeavesTheScanHintHidden) {
    const ImageTarget& second = AddPage("second", drawn::LookAlike(2));
    const ImageTarget& first = AddPage("first", drawn::LookAlike(1));
    ShowUntilFound(first, drawn::View(drawn::LookAlike(1), drawn::kUpright));
    ShowUntilFound(second, drawn::View(drawn::LookAlike(2), drawn::kUpright));
    EXPECT_FALSE(SurfaceShows(first));
    EXPECT_EQ(FindObject("ScanHint"), nullptr);
}

TEST_F(PageTrackerTest, ASilentCameraLosesItsPagesAndIsOpenedAgain) {
    const ImageTarget& page = AddPage("page", drawn::Page(0));
    const cv::Mat view = drawn::View(drawn::Page(0), drawn::kUpright);
    ShowUntilFound(page, view);
    // No new pictures from here on. The page is still held after 0.2 seconds, dropped after 0.6,
    // and after 5.6 the camera has been opened once more, with the former capture ended.
    camera->picture = nullptr;
    rt.RunFrame(0.2);
    EXPECT_TRUE(SurfaceShows(page)) << "a slow camera is not a silent one";
    rt.RunFrame(0.4);
    EXPECT_FALSE(SurfaceShows(page));
    rt.RunFrame(5);
    EXPECT_EQ(camera->opened.size(), 2u);
    EXPECT_EQ(camera->Capturing(), 1);
    ShowUntilFound(page, view);
}

TEST_F(PageTrackerTest, HoldsTheOutwardCameraOnlyWhileTheBackdropShows) {
    // The outward camera is listed second and the wanted size lies between a smaller and a larger
    // one, so taking the first or an extreme entry would fail.
    camera->devices = {{"front", true}, {"back", false, {{320, 240}, {1280, 720}, {3840, 2160}}}};
    const ImageTarget& page = AddPage("page", drawn::Page(0));
    ShowUntilFound(page, drawn::View(drawn::Page(0), drawn::kUpright));
    ASSERT_EQ(camera->opened.size(), 1u);
    EXPECT_EQ(camera->opened[0].deviceName, "back");
    EXPECT_EQ(camera->opened[0].size, (CaptureSize{1280, 720}));

    backdrop->SetEnabled(false);
    rt.RunFrame(0.02);
    EXPECT_EQ(camera->Capturing(), 0);
    EXPECT_FALSE(SurfaceShows(page));
}

TEST_F(PageTrackerTest, InitializationFailsOnceWithoutACameraButALaterOneIsUsed) {
    std::vector<std::string> heard;
    tracker->SubscribeInitialized([&](auto& r) { heard.push_back(r.success ? "ok" : r.error); });
    camera->devices.clear();
    camera->permissionAnswered = false;
    rt.RunFrame(0.02);
    EXPECT_THAT(heard, IsEmpty());
    camera->permissionAnswered = true;
    rt.RunFrame(0.02);
    camera->devices = {{"plugged in"}};
    // Passes just when a camera delivers, although the one report of failure stands.
    Show(drawn::Desk());
    EXPECT_THAT(heard, ElementsAre("the tracker finds no camera"));
}

TEST_F(PageTrackerTest, WithoutPermissionNoCameraIsOpened) {
    camera->permission = false;
    rt.RunFrame(0.02);
    std::string error;
    // Subscribed after the failure, and no frame runs before the check: the result has to be given
    // at once.
    tracker->SubscribeInitialized([&](auto& result) { error = result.error; });
    EXPECT_EQ(error, "the tracker may not use the camera");
    EXPECT_THAT(camera->opened, IsEmpty());
    rt.RunFrame(0.02);
    EXPECT_THAT(logs.Errors(), ElementsAre(error));
}

TEST_F(PageTrackerTest, EachUntrackablePictureGetsOneLineAndNoPictureIsKept) {
    std::map<std::string, std::shared_ptr<Texture>> pictures{
        {"tiny", TextureOf(drawn::Page(0, {1, 1}))},
        {"thread", TextureOf(drawn::Page(0, {9000, 3}))},
        {"blank", TextureOf(cv::Mat(3000, 2000, CV_8U, cv::Scalar(255)))},
        {"transparent", TextureOf(drawn::Page(0), 0)}};
    std::vector<std::string> expected;
    std::vector<std::weak_ptr<Texture>> given;
    for (auto& [name, picture] : pictures) {
        expected.push_back("image target " + name +
                           " cannot be tracked: its picture is too small or too plain");
        // The weak pointer is taken before the move empties the map's pointer. After that a
        // picture lives on just as long as the tracker holds it, which expired tells.
        given.push_back(picture);
        tracker->CreateImageTarget(std::move(picture), 1, name);
    }
    cv::Mat huge;
    cv::resize(drawn::Page(0), huge, {}, 10, 10);
    auto picture = TextureOf(huge);
    given.push_back(picture);
    ShowUntilFound(tracker->CreateImageTarget(std::move(picture), 1, "huge"),
                   drawn::View(drawn::Page(0), drawn::kUpright));

    EXPECT_TRUE(Await([&] {
        return logs.Errors().size() >= expected.size() &&
               std::ranges::all_of(given, &std::weak_ptr<Texture>::expired);
    }));
    EXPECT_THAT(logs.Errors(), ::testing::UnorderedElementsAreArray(expected));
}

TEST_F(PageTrackerTest, ASceneLeftWhileLearningTakesItsPagesAlong) {
    const cv::Mat view = drawn::View(drawn::Page(0), drawn::kUpright);
    ShowUntilFound(AddPage("learned", drawn::Page(0)), view);
    // A backlog that is still waiting when the scene goes. Were the blank page learned all the
    // same, its error line would show in the log at the end.
    for (int i = 0; i < 30; ++i) AddPage("waiting", drawn::Page(0));
    AddPage("blank", cv::Mat::zeros(drawn::kPageSize, CV_8U));
    LoadScene("Empty");
    rt.RunFrame(0.02);
    EXPECT_EQ(camera->Capturing(), 0);

    // A page of the old scene, had it stayed, would hold this one's place.
    backdrop = &rt.ActiveScene().Create("Backdrop").AddComponent<Backdrop>();
    ShowUntilFound(tracker->CreateImageTarget(TextureOf(drawn::Page(0)), 1, "new"), view);
    EXPECT_THAT(logs.Errors(), IsEmpty());
}

}  // namespace
