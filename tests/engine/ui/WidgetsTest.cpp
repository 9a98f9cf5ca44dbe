/*
 * Checks the basic widgets and renderers as a scene would use them: picture sizing, default
 * values, button clicks, materials of copied objects and the texture's pixel store. Widgets are
 * added to objects in the active scene and then asked or changed directly, without running a
 * frame. The fixture's log capture shows the errors that a click handler throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/LogCapture.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    Runtime rt;
    testkit::LogCapture logs;
    Scene& scene() { return rt.ActiveScene(); }
};

TEST_F(WidgetsTest, NativeSizeJoinsTheAnchorsAndTakesThePicturesPixels) {
    auto& picture = scene().Create<ui::RectTransform>("p").AddComponent<ui::Picture>();
    auto& rect = picture.Rect();
    rect.anchorMin = {0.2f, 0.3f};
    rect.anchorMax = {0.8f, 0.9f};
    rect.sizeDelta = {5, 6};
    picture.SetNativeSize();  // no picture yet: nothing changes
    EXPECT_EQ(rect.anchorMax, (Vec2{0.8f, 0.9f}));
    EXPECT_EQ(rect.sizeDelta, (Vec2{5, 6}));

    picture.texture = std::make_shared<Texture>(640, 480);
    picture.SetNativeSize();
    // The lower anchor stays and the upper one joins it. With no span left between them, the size
    // delta is the size itself.
    EXPECT_EQ(rect.anchorMin, (Vec2{0.2f, 0.3f}));
    EXPECT_EQ(rect.anchorMax, (Vec2{0.2f, 0.3f}));
    EXPECT_EQ(rect.sizeDelta, (Vec2{640, 480}));
}

TEST_F(WidgetsTest, WidgetsCarryTheirDefaultsOnARectangle) {
    auto& o = scene().Create("plain");
    auto& panel = o.AddComponent<ui::PanelGroup>();
    // The object was created without asking for a rectangle; adding the first widget has given it
    // one.
    EXPECT_NE(dynamic_cast<ui::RectTransform*>(&o.GetTransform()), nullptr);
    EXPECT_EQ(panel.alpha, 1.0f);
    EXPECT_TRUE(panel.interactable);
    EXPECT_TRUE(panel.blocksRaycasts);
    EXPECT_EQ(o.AddComponent<ui::Label>().text, "");
    EXPECT_EQ(o.AddComponent<ui::Picture>().texture, nullptr);
}

TEST_F(WidgetsTest, AClickCallsWhatTheSceneBoundInOrder) {
    auto& button = scene().Create<ui::RectTransform>("b").AddComponent<ui::Button>();
    std::vector<std::string> calls;
    button.onClick.Add([&] { calls.push_back("first"); });
    button.onClick.Add([&] { throw std::runtime_error("handler failed"); });
    button.onClick.Add([&] { calls.push_back("third"); });

    // The exception of the second handler doesn't leave Click: it is logged and the third handler
    // still runs.
    EXPECT_NO_THROW(button.Click());
    EXPECT_THAT(calls, ElementsAre("first", "third"));
    EXPECT_THAT(logs.Errors(), ElementsAre("handler failed"));

    // a button that can't be used calls nothing
    calls.clear();
    // Each switch is put back before the next is tried, so every click is blocked by one cause
    // alone: interactable, the enabled flag, then the inactive object.
    button.interactable = false;
    button.Click();
    button.interactable = true;
    button.SetEnabled(false);
    button.Click();
    button.SetEnabled(true);
    button.Object().SetActive(false);
    button.Click();
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(WidgetsTest, EachRendererHasAMaterialOfItsOwnAndASwitch) {
    auto& tpl = scene().Create("surface");
    auto& renderer = tpl.AddComponent<MeshRenderer>();
    renderer.GetMaterial().color = {0.5f, 0.5f, 0.5f, 0.25f};
    renderer.SetEnabled(false);

    // The copy takes over the present state, both the colour and the switched-off renderer.
    auto& copy = *Copy(tpl, nullptr).GetComponent<MeshRenderer>();
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.GetMaterial().color, (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    copy.GetMaterial().color = {1, 1, 1, 0};
    copy.SetEnabled(true);
    // Changes to the copy's material and switch must not show on the original, which would happen
    // if the two shared one material.
    EXPECT_EQ(renderer.GetMaterial().color, (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_FALSE(renderer.Enabled());
    EXPECT_TRUE(copy.Enabled());
    // The search starts at the object itself and accepts a derived type, so asking for Renderer
    // finds its own MeshRenderer.
    EXPECT_EQ(copy.GetComponentInParent<Renderer>(), &copy);
}

TEST(Texture, HoldsRgbaPixels) {
    Texture t(3, 2);
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ(t.Height(), 2);
    // Four bytes a pixel: 3 * 2 * 4 = 24.
    EXPECT_EQ(t.Pixels().size(), 24u);
    EXPECT_TRUE(t.readable);
    // A negative side is refused in the constructor, before it can be turned into a buffer size.
    EXPECT_THROW(Texture(-1, 2), std::invalid_argument);
}

}  // namespace
