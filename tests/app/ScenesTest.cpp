/*
 * Runs the app's own scenes on an engine with scripted services and checks what a user can still
 * do. WiredApp stores a code, registers the scenes, loads one and lets two seconds pass; a test
 * then changes the camera's picture, clicks a button or takes away the focus, and waits again.
 * Codes are drawn and read by the ZXing service, so a scan runs the whole way from picture to
 * cover request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/engine.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "engine/testing/MemorySettings.h"
#include "engine/testing/ScriptedCamera.h"
#include "engine/testing/ScriptedTracker.h"
#include "engine/testing/ScriptedWeb.h"
#include "engine/ui/Input.h"

using namespace engine;
using ::testing::IsEmpty;

namespace {

// The app's scenes on doubles, with a stored book whose server is down.
struct WiredApp {
    std::shared_ptr<testkit::MemorySettings> settings = std::make_shared<testkit::MemorySettings>();
    std::shared_ptr<testkit::ScriptedWeb> web = std::make_shared<testkit::ScriptedWeb>();
    std::shared_ptr<testkit::ScriptedCamera> camera = std::make_shared<testkit::ScriptedCamera>();
    std::shared_ptr<ZxingQrCodes> qrCodes = std::make_shared<ZxingQrCodes>();
    testkit::LogCapture logs;
    // Declared after the services and the log capture, because members are built in order and this
    // one is handed the services.
    Engine rt{{.settings = settings,
               .web = web,
               .device = std::make_shared<testkit::FakeDevice>(),
               .tracker = std::make_shared<testkit::ScriptedTracker>(),
               .camera = camera,
               .qrCodes = qrCodes}};

    explicit WiredApp(const std::string& first, bool debug = false) {
        settings->SetString("COD", "0f3a");
        // This picture holds no code, so a scanner keeps searching until a test puts in another.
        camera->picture = std::make_shared<Texture>(64, 48);
        app::Config config;
        config.debug = debug;
        // The config is a local of this constructor, so each builder keeps its own copy for loads
        // that come later.
        for (const auto& entry : app::Scenes())
            rt.RegisterScene(entry.name, [&entry, config](Scene& s) { entry.build(s, config); });
        rt.LoadScene(first);
        Wait();
    }
    // 40 steps of 0.05 s make two seconds, enough for many of the scanner's ten searches a second.
    void Wait() { testkit::ManualClock(rt).Steps(40, 0.05); }
    ui::Button* ButtonFor(ui::Key key) {
        return ui::ButtonFor(ui::LayOut(rt.ActiveScene(), {540, 960}), key);
    }
    void ScanTheBook() {
        camera->picture = qrCodes->Encode(content::Servers::first + "app.php?cod=0f3a", 200, 200);
        Wait();
        ASSERT_TRUE(logs.Contains("Visualizza Cop: 0f3a"));
    }
};

TEST(Scenes, WithTheServerDownNoScreenIsADeadEnd) {
    for (const std::string scene : {"Copertina", "Scan", "Contenuto", "Intro"}) {
        SCOPED_TRACE(scene);
        WiredApp app(scene);
        // The Scan scene sends its request only after a find; the other three send theirs on
        // loading. Each therefore arrives at one request below.
        if (scene == "Scan") app.ScanTheBook();
        EXPECT_EQ(app.rt.ActiveScene().Name(), scene);
        EXPECT_EQ(app.web->Requests().size(), 1u);
        EXPECT_EQ(app.ButtonFor(ui::Key::Enter), nullptr);

        auto* reset = app.ButtonFor(ui::Key::Backspace);
        ASSERT_NE(reset, nullptr);
        // Without this the Scan scene would read the book's code again after the reset and store
        // it once more.
        app.camera->picture = std::make_shared<Texture>(64, 48);
        reset->Click();
        app.Wait();
        EXPECT_EQ(app.settings->GetString("COD"), "");
        EXPECT_EQ(app.rt.ActiveScene().Name(), "Scan");
        EXPECT_EQ(app.camera->Capturing(), 1);
        EXPECT_THAT(app.logs.Errors(), IsEmpty());
    }
}

TEST(Scenes, TheScannerStartsAgainOnceWhenTheAppComesBackButNotAfterAHandOff) {
    WiredApp app("Scan");
    const auto leaveAndComeBack = [&] {
        app.rt.SetFocus(false);
        app.rt.SetPaused(true);
        EXPECT_EQ(app.camera->Capturing(), 0);
        app.rt.SetPaused(false);
        app.rt.SetFocus(true);
        app.Wait();
    };
    app.rt.SetFocus(true);  // as a new window is told
    leaveAndComeBack();
    // One opening at the start and one on the return, although the return is reported twice, as a
    // pause ending and as focus regained.
    EXPECT_EQ(app.camera->opened.size(), 2u);

    app.ScanTheBook();
    leaveAndComeBack();
    // Still two: after a hand-off the return opens no camera.
    EXPECT_EQ(app.camera->opened.size(), 2u);
}

TEST(Scenes, TheDeveloperButtonsShowOnlyWhenAskedFor) {
    for (bool debug : {false, true}) {
        WiredApp app("Scan", debug);
        EXPECT_EQ(FindObject("DebugModeButtons") != nullptr, debug);
    }
}

}  // namespace
