/*
 * Runs a layout switcher in a small engine whose fake device reports whatever screen size a test
 * asks for. Each step sets the size, runs one frame and reads back which of two objects is active.
 * The device remembers its size and the objects their state between steps, so the order of the
 * steps within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "qr/AutoSwitchLayout.h"

using namespace engine;
using Zenqo_QRCode::AutoSwitchLayout::AutoSwitchLayout;

namespace {

struct AutoSwitchLayoutTest : testing::Test {
    std::shared_ptr<testkit::FakeDevice> device = std::make_shared<testkit::FakeDevice>();
    Engine rt{Services{.device = device}};
    SceneObject& portrait = rt.ActiveScene().Create("Portrait");
    SceneObject& landscape = rt.ActiveScene().Create("Landscape");
    AutoSwitchLayout& layout = rt.ActiveScene().Create("Switch").AddComponent<AutoSwitchLayout>();

    AutoSwitchLayoutTest() {
        layout.portraitModeLayoutTransform = portrait.GetTransform();
        layout.landscapeModeLayoutTransform = landscape.GetTransform();
    }

    // The active layouts after a frame on that screen: "P", "L" or "PL".
    std::string ShownOn(int width, int height) {
        device->width = width;
        device->height = height;
        rt.RunFrame(0.02);
        return std::string(portrait.ActiveSelf() ? "P" : "") + (landscape.ActiveSelf() ? "L" : "");
    }
};

}  // namespace

TEST_F(AutoSwitchLayoutTest, ShowsTheLayoutOfTheScreensShape) {
    EXPECT_EQ(ShownOn(1080, 1920), "P");
    EXPECT_EQ(ShownOn(1920, 1080), "L");
    EXPECT_EQ(ShownOn(1000, 1000), "P");
}

// The landscape layout is switched on by hand as a marker. 540x960 has the ratio 0.5625 of
// 1080x1920, so the marker stays; 600x1000 gives 0.6 and clears it.
TEST_F(AutoSwitchLayoutTest, SwitchesOnlyWhenTheRatioChanges) {
    ShownOn(1080, 1920);
    landscape.SetActive(true);
    EXPECT_EQ(ShownOn(540, 960), "PL");
    EXPECT_EQ(ShownOn(2'250'001, 4'000'000), "PL");  // less than a millionth
    EXPECT_EQ(ShownOn(600, 1000), "P");
}

TEST_F(AutoSwitchLayoutTest, WaitsQuietlyForAMissingLayout) {
    testkit::LogCapture logs;
    layout.portraitModeLayoutTransform.Reset();
    // Both objects are still active as created. The same size then yields "L" once the layout is
    // back, so a ratio seen while waiting must not count as handled.
    EXPECT_EQ(ShownOn(1920, 1080), "PL");
    layout.portraitModeLayoutTransform = portrait.GetTransform();
    EXPECT_EQ(ShownOn(1920, 1080), "L");
    EXPECT_TRUE(logs.Lines().empty());
}
