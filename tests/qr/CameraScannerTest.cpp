/*
 * Drives the camera scanner through a fake camera and a fake decoder in simulated time, and checks
 * its log, widgets and counters after exact numbers of frames. The path is permission, camera,
 * stream, reticle, a second's pause, then the repeated search, with the layout and the frozen-feed
 * check running beside it. Enable begins that path; StartUp carries it to one frame before the
 * first decode and leaves the log empty, which the counts below rely on. Tests with a table of
 * cases mostly build a fresh screen for each case.
 */
#include "qr/QRCode_Scanner.h"
#include "tests/qr/ScanScreenFixture.h"

using namespace scan_screen;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// What both scanners share, seen through the plain one.
using Screen = ScanScreen<Zenqo_QRCode::Scanner::QRCode_Scanner>;
struct CameraScannerTest : testing::Test, Screen {};

constexpr const char* kGranted = "WebCam authorization granted, initializing camera";
constexpr const char* kWaiting = "Waiting for VideoStream to initialize...";
constexpr const char* kResetting = "Resetting the camera and restarting the scan process";
constexpr const char* kFrozen = "Video feed appears to be frozen. Restarting camera...";

}  // namespace

// ---- developer console

TEST_F(CameraScannerTest, TheConsoleCollectsLinesUntilItIsHidden) {
    scanner->Log("A");
    scanner->LogError("B");
    EXPECT_THAT(logs.Lines(),
                ElementsAre(LogLine{LogLevel::Info, "A"}, LogLine{LogLevel::Error, "B"}));

    label.text = "found";
    // The first call shows the console in place of the label and empties the label. The collected
    // lines come out in order, with the announcement of this very call as the last.
    scanner->Set_DevConsole();
    EXPECT_EQ(console.text, "- A\n- B\n- Displaying the developer console in the app");
    EXPECT_TRUE(console.Object().ActiveSelf());
    EXPECT_FALSE(label.Object().ActiveSelf());
    EXPECT_EQ(label.text, "");

    // The farewell reaches the log but not the console, whose text is empty afterwards, so the
    // next showing starts afresh.
    scanner->Set_DevConsole();
    EXPECT_EQ(logs.Texts().back(), "Hiding the developer console in the app");
    EXPECT_EQ(console.text, "");
    EXPECT_FALSE(console.Object().ActiveSelf());
    EXPECT_TRUE(label.Object().ActiveSelf());
}

TEST_F(CameraScannerTest, ScansWithoutConsoleReticleOrButtons) {
    scanner->DebugDevConsoleGo = scanner->GO_Reticle = scanner->DebugModeButtons = nullptr;
    scanner->DebugDevConsoleText = nullptr;
    scanner->Set_DevConsole();
    EXPECT_THAT(logs.Lines(), IsEmpty());
    codes->inView = "Hello";
    Enable();
    // Long enough for the second's pause before the search and a first decode. The deactivation
    // that follows must cope with the missing reticle too.
    RunFor(1.1);
    object.SetActive(false);
    EXPECT_EQ(label.text, "Hello");
    EXPECT_THAT(logs.Errors(), IsEmpty());
}

// ---- start-up

TEST_F(CameraScannerTest, StartsTheCameraThenTheReticleThenTheSearch) {
    camera->permissionAnswered = false;
    Enable();
    RunFor(1);
    EXPECT_THAT(camera->opened, IsEmpty());

    camera->permissionAnswered = true;
    RunFor(0.1);
    EXPECT_EQ(feed.stream.Get(), Stream());
    EXPECT_FALSE(reticle.ActiveSelf());
    RunFor(kFrame);
    EXPECT_TRUE(reticle.ActiveSelf());
    EXPECT_THAT(logs.Infos(), ElementsAre(kGranted, "Current screen resolution: 540x960",
                                          "Initializing video stream with default settings",
                                          "Camera initialized successfully."));
    // Stops one frame short of a second after the reticle appeared. The next frame makes the first
    // decode and hides the buttons, which pins the pause to the frame.
    RunFor(1 - kFrame);
    EXPECT_EQ(codes->decodes, 0);
    EXPECT_TRUE(buttons.ActiveSelf());
    RunFor(kFrame);
    EXPECT_EQ(codes->decodes, 1);
    EXPECT_FALSE(buttons.ActiveSelf());
}

TEST_F(CameraScannerTest, ADeniedPermissionLeavesOnlyTheDeveloperButtons) {
    camera->permission = false;
    scanner->Debug_Mode = true;
    // Hidden beforehand, so that finding them active at the end proves the scanner showed them.
    buttons.SetActive(false);
    Enable();
    RunFor(2);
    EXPECT_THAT(logs.Lines(), ElementsAre(LogLine{LogLevel::Error, "WebCam authorization denied"}));
    EXPECT_THAT(camera->opened, IsEmpty());
    EXPECT_FALSE(reticle.ActiveSelf());
    EXPECT_TRUE(buttons.ActiveSelf());
}

TEST(CameraScanner, OpensTheFirstOutwardCameraAtTheChosenSize) {
    struct Case {
        std::vector<CameraDevice> devices;
        const char* opened;
        std::optional<CaptureSize> size;
        const char* line;
        std::vector<std::string> errors{};
    };
    // With front cameras alone the first is taken. Otherwise the first outward one wins, here
    // "back" before "wide". "tiny" has no size that is large enough, so it logs an error and still
    // opens at 320x240.
    const Case cases[] = {
        {{{"front", true}, {"selfie", true}},
         "front",
         std::nullopt,
         "Initializing video stream with default settings"},
        {{{"front", true}, {"back", false, {{320, 240}, {640, 480}}}, {"wide", false}},
         "back",
         CaptureSize{640, 480},
         "Best resolution found: 640x480"},
        {{{"tiny", false, {{320, 240}, {176, 144}}}},
         "tiny",
         CaptureSize{320, 240},
         "Best resolution found: 320x240",
         {"No suitable resolution found. Using default settings."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        Screen s;
        s.camera->devices = c.devices;
        s.Enable();
        ASSERT_EQ(s.camera->opened.size(), 1u);
        EXPECT_EQ(s.camera->opened[0].deviceName, c.opened);
        EXPECT_EQ(s.camera->opened[0].size, c.size);
        EXPECT_EQ(s.logs.Texts().back(), c.line);
        EXPECT_EQ(s.logs.Errors(), c.errors);
    }
}

TEST_F(CameraScannerTest, GivesUpOnACameraAfterFifteenSeconds) {
    camera->devices.clear();
    Enable();
    RunFor(15);
    EXPECT_THAT(logs.Errors(), IsEmpty());
    RunFor(kFrame);
    EXPECT_THAT(logs.Errors(), ElementsAre("No cameras found after waiting for 15 seconds"));
    EXPECT_TRUE(reticle.ActiveSelf());

    // Giving up is final: two more seconds bring neither another attempt nor another message,
    // although the reticle is shown.
    logs.Clear();
    RunFor(2);
    EXPECT_THAT(logs.Lines(), IsEmpty());
    EXPECT_THAT(camera->opened, IsEmpty());
}

TEST_F(CameraScannerTest, GivesUpOnAPictureFifteenSecondsAfterTheStreamStarts) {
    camera->devices.clear();
    camera->picture = nullptr;
    Enable();
    // The camera turns up after ten seconds, within its own limit. The picture's fifteen seconds
    // then start anew, so there is no error at 25 seconds, only just after. The stream is left
    // playing.
    RunFor(10 - kFrame);
    camera->devices = {{"late"}};
    RunFor(kFrame + 15);
    EXPECT_THAT(logs.Errors(), IsEmpty());
    RunFor(0.1);
    EXPECT_THAT(logs.Errors(), ElementsAre("Camera initialization timed out (15 seconds). "
                                           "Please check your camera settings."));
    EXPECT_TRUE(Stream()->IsPlaying());
}

// ---- lifecycle

TEST_F(CameraScannerTest, DisablingGivesBackTheFrameRateAndTheCamera) {
    // A rate other than the scanner's 60, so that a restored rate can be told from one that was
    // left alone.
    rt.SetTargetFrameRate(24);
    StartUp();
    EXPECT_EQ(rt.TargetFrameRate(), 60);
    object.SetActive(false);
    EXPECT_EQ(rt.TargetFrameRate(), 24);
    EXPECT_EQ(camera->Capturing(), 0);
    EXPECT_FALSE(reticle.ActiveSelf());

    scanner->SetEnabled(false);
    object.SetActive(true);
    rt.SetFocus(true);  // heard by a disabled component too
    EXPECT_EQ(camera->Capturing(), 0);
}

// Deactivating the object ends the start-up under way and must also lower its guard, or the next
// start-up would end at once. One decode shows that a single search is running.
TEST_F(CameraScannerTest, ScansAgainAfterBeingDeactivatedDuringStartUp) {
    Enable();
    object.SetActive(false);
    StartUp();
    RunFor(kFrame);
    EXPECT_EQ(codes->decodes, 1);
}

// The first start-up is still waiting for permission, so the guard is up. Two rounds are needed:
// if the second start-up lowered the guard on its way out, the third would ask for permission
// again.
TEST_F(CameraScannerTest, ASecondStartUpEndsAtOnceAndLeavesTheGuardUp) {
    camera->permissionAnswered = false;
    Enable();
    for (int again = 0; again < 2; ++again) {
        scanner->SetEnabled(false);  // ends no task
        scanner->SetEnabled(true);
    }
    EXPECT_EQ(camera->permissionRequests, 1);
}

TEST(CameraScanner, EachModeRestartsTheCameraWithOneSearch) {
    struct Case {
        void (qr::CameraScanner::*set)();
        const char* line;
        CaptureSize size;
    };
    const Case cases[] = {
        {&qr::CameraScanner::SetMode_BestMatchToScreenSizeRatio,
         "SetMode_BestMatchToScreenSizeRatio()",
         {800, 450}},
        {&qr::CameraScanner::SetMode_BestQuality_WorstPerformances,
         "SetMode_BestQuality_WorstPerformances()",
         {800, 600}},
        {&qr::CameraScanner::SetMode_Default_BestPerformances_LowResolution,
         "SetMode_Default_BestPerformances_LowResolution()",
         {640, 480}},
    };
    Screen s;
    // The screen is 540x960, so 800x450 has its shape, 800x600 the most pixels and 640x480 the
    // fewest.
    s.camera->devices[0].captureSizes = {{640, 480}, {800, 450}, {800, 600}};
    s.StartUp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        s.logs.Clear();
        s.label.text = s.scanner->SavedQRCodeScannedText = "found";
        s.codes->decodes = 0;
        (*s.scanner.*c.set)();
        EXPECT_THAT(s.logs.Texts(),
                    ElementsAre(c.line, kResetting, kGranted, testing::_, testing::_));
        EXPECT_EQ(s.camera->opened.back().size, c.size);
        EXPECT_EQ(s.camera->Capturing(), 1);
        EXPECT_EQ(s.label.text + s.scanner->SavedQRCodeScannedText, "");
        // One second of pause and one of search make ten decodes; a search left over from the
        // previous mode would add its own.
        s.RunFor(2);
        EXPECT_EQ(s.codes->decodes, 10);
    }
}

TEST_F(CameraScannerTest, GoesQuietlyWithItsSceneAndFreesEvenAPausedCamera) {
    StartUp();
    rt.SetPaused(true);
    // The check runs while the next scene is being set up, so the camera has to be free before
    // then and not merely some time later.
    rt.RegisterScene("Next", [&](Scene&) { EXPECT_EQ(camera->Capturing(), 0); });
    rt.LoadScene("Next");
    RunFor(1);
    EXPECT_EQ(rt.ActiveScene().Name(), "Next");
    EXPECT_THAT(logs.Lines(), IsEmpty());
}

// ---- decoding

TEST_F(CameraScannerTest, DecodesTenTimesASecondWhileItMay) {
    StartUp();
    RunFor(1);
    EXPECT_EQ(codes->decodes, 10);
    // Withdrawn permission stops the decoding without a message; the count stays at ten.
    camera->permission = false;
    RunFor(1);
    EXPECT_EQ(codes->decodes, 10);
    EXPECT_THAT(logs.Lines(), IsEmpty());
}

TEST_F(CameraScannerTest, GoesOnAfterAFailedDecode) {
    StartUp();
    codes->failure = "no luck";
    RunFor(0.1);
    codes->failure.clear();
    codes->inView = "Hello";
    RunFor(0.1);
    EXPECT_THAT(logs.Lines(),
                ElementsAre(LogLine{LogLevel::Error, "Error while decoding the QR Code: no luck"},
                            LogLine{LogLevel::Info, "Decoded QR Code: Hello"}));
}

TEST_F(CameraScannerTest, RestsASecondAfterAFind) {
    StartUp();
    codes->inView = "Hello";
    // The find comes in the first frame. The next decode is due after the second's rest and the
    // usual tenth, 1.1 seconds later, so it falls just outside this run.
    RunFor(1.1);
    EXPECT_EQ(codes->decodes, 1);
    RunFor(kFrame);
    EXPECT_EQ(codes->decodes, 2);
}

TEST_F(CameraScannerTest, HidesAFrameAfterAFindAndScansAgainWhenShown) {
    scanner->HideWhenQRCodeIsFound = true;
    codes->inView = "Hello";
    for (int finds = 1; finds <= 2; ++finds) {
        StartUp();
        // The find frees the camera in this frame, while the object stays active until the next.
        // The second round shows that hiding leaves nothing behind that would block a new scan.
        RunFor(kFrame);
        EXPECT_EQ(camera->Capturing(), 0);
        EXPECT_TRUE(object.ActiveSelf());
        RunFor(kFrame);
        EXPECT_FALSE(object.ActiveSelf());
        EXPECT_THAT(logs.Infos(),
                    ElementsAre("Decoded QR Code: Hello", testing::StartsWith("QR Code found")));
        EXPECT_EQ(label.text, "Hello");
        EXPECT_EQ(codes->decodes, finds);
    }
}

// ---- display

TEST(CameraScanner, FitsTurnsAndCentresThePictureInItsBox) {
    struct Case {
        int width, height, angle;
        Vec2 box, size;
        float turn;
    };
    // At 0 degrees 640x480 is limited by the box's width: 100 / 640 gives 100x75. At 90 the sides
    // swap, so the height of 480 has to fit the width: 100 / 480 gives 133.33x100 before turning.
    // The widget turns against the camera's angle, hence 270 for 90.
    const Case cases[] = {
        {640, 480, 0, {100, 200}, {100, 75}, 0},
        {640, 480, 0, {400, 150}, {200, 150}, 0},
        {640, 480, 90, {100, 200}, {133.33334f, 100}, 270},
        {640, 480, 180, {100, 200}, {100, 75}, 180},
        {640, 480, 270, {100, 200}, {133.33334f, 100}, 90},
        {160, 90, 90, {90, 160}, {160, 90}, 270},
        {17, 17, 0, {100, 200}, {100, 100}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Screen s;
        s.camera->picture = std::make_shared<Texture>(c.width, c.height);
        s.camera->rotationAngle = c.angle;
        s.box.sizeDelta = c.box;
        auto& feed = s.feed.Rect();
        // Stretched anchors and a mirrored scale are there for the layout to undo.
        feed.anchorMin = {0, 0};
        feed.anchorMax = {1, 1};
        feed.localScale = {-1, 1, 1};
        s.Enable();
        s.RunFor(s.kFrame);
        EXPECT_EQ(feed.GetRect().Size(), c.size);
        EXPECT_EQ(feed.anchoredPosition, c.box * 0.5f);
        EXPECT_EQ(feed.localScale, (Vec3{1, 1, 1}));
        EXPECT_NEAR(feed.LocalEulerAngles().z, c.turn, 1e-3);
    }
}

TEST_F(CameraScannerTest, WaitsAloudForTheFirstPictureBeforeALayout) {
    camera->picture = nullptr;
    Enable();
    RunFor(3 * kFrame);
    EXPECT_EQ(Count(kWaiting), 3);
    EXPECT_EQ(feed.Rect().sizeDelta, (Vec2{100, 100}));
}

TEST(CameraScanner, NoticesAChangeInOneStepAndLaysOutInTheNext) {
    struct Case {
        const char* what;
        void (*change)(Screen&);
        Vec2 size;
    };
    // The box starts at 100x200. A width of 200 allows 200x150, while the widget's own altered
    // width is simply put back to 100x75.
    const Case cases[] = {
        {"box", [](Screen& s) { s.box.sizeDelta.x = 200; }, {200, 150}},
        {"widget", [](Screen& s) { s.feed.Rect().sizeDelta.x = 7; }, {100, 75}},
        {"angle", [](Screen& s) { s.camera->rotationAngle = 90; }, {133.33334f, 100}},
        {"size",
         [](Screen& s) { s.camera->picture = std::make_shared<Texture>(640, 320); },
         {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.StartUp();
        c.change(s);
        s.RunFor(s.kFrame);
        EXPECT_NE(s.feed.Rect().sizeDelta, c.size);
        s.RunFor(s.kFrame);
        EXPECT_EQ(s.feed.Rect().sizeDelta, c.size);
    }
}

TEST_F(CameraScannerTest, ALayoutIsNotTakenForAChange) {
    // 810 is two full turns and 90. Comparing the angle that was set with the one read back would
    // see a change at every step and never stop laying out.
    camera->rotationAngle = 270;  // turned by 810 degrees, read back as 90
    StartUp();
    feed.Rect().localScale.x = 1.000001f;  // too little to notice, but a layout would undo it
    RunFor(1);
    EXPECT_EQ(feed.Rect().localScale.x, 1.000001f);
}

TEST_F(CameraScannerTest, RestartsAFeedThatThirtyChecksInARowFindFrozen) {
    rt.SetFixedStep(0.3);  // a check at every fourth step: what is over a second is dropped
    const auto picture = camera->picture;
    const auto runChecks = [&](int checks, bool pictures) {
        camera->picture = pictures ? picture : nullptr;
        // Four steps of 0.3 make 1.2 seconds and one check. If the extra 0.2 were carried over,
        // later checks would come after three steps and the counts below would be off.
        for (int step = 0; step < 4 * checks; ++step) rt.RunFrame(0.3);
    };
    Enable();
    runChecks(1, true);
    runChecks(29, false);
    runChecks(1, true);  // starts the count again
    runChecks(29, false);
    rt.SetPaused(true);
    runChecks(40, false);  // neither counted nor forgiven
    rt.SetPaused(false);
    EXPECT_EQ(Count(kFrozen), 0);

    logs.Clear();
    // The thirtieth miss in a row: 29 before the pause and this one. The first 29 were wiped out
    // by the single good picture.
    runChecks(1, false);
    EXPECT_THAT(logs.Texts(), ElementsAre(kFrozen, kResetting, kGranted, testing::_, testing::_));
    EXPECT_EQ(camera->opened.size(), 2u);
    EXPECT_EQ(camera->Capturing(), 1);
    runChecks(29, false);  // the new stream gets thirty checks of its own
    EXPECT_EQ(Count(kFrozen), 1);
}
