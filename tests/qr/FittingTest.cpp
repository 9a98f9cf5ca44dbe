/*
 * Checks how a picture is fitted into a rectangle, from the test for a sideways angle to the size
 * written to the widget. The fixture's widget and parent differ in size, so a result tells which
 * of the two served as the box.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "qr/Fitting.h"

using namespace engine;

namespace {

// A 300 x 500 widget in a 40 x 80 parent.
struct FitWithParentTest : testing::Test {
    Runtime rt;
    SceneObject& parent = rt.ActiveScene().Create<ui::RectTransform>("Parent");
    ui::Picture& image = rt.ActiveScene().Create("Image", &parent).AddComponent<ui::Picture>();

    FitWithParentTest() {
        parent.GetComponent<ui::RectTransform>()->sizeDelta = {40, 80};
        image.Rect().sizeDelta = {300, 500};
        image.texture = std::make_shared<Texture>(200, 100);
    }
};

}  // namespace

TEST(Fitting, SidewaysIsStrictlyBetweenTheDiagonals) {
    // Full turns do not matter: 810 and -270 both amount to 90.
    for (float degrees : {46, 90, 134, 270, 810, -270}) EXPECT_TRUE(qr::IsSideways(degrees));
    for (float degrees : {0, 45, 135, 180, 540, -45}) EXPECT_FALSE(qr::IsSideways(degrees));
}

TEST_F(FitWithParentTest, FitsAnActiveWidgetInItsOwnRectangle) {
    struct Case {
        int width, height;
        float degrees, padding;
        Vec2 size;
    };
    // Turned by 90, a 200x100 picture stands 100 wide and 200 high; 500 / 200 is the tighter
    // limit, giving 500x250. Only angles within about half a degree of a right angle count here:
    // 89.6 does, 89.4 does not. A padding of 0.1 takes a tenth off.
    const Case cases[] = {
        {256, 256, 0, 0, {300, 300}},      {256, 256, 0, 0.1f, {270, 270}},
        {100, 200, 0, 0, {250, 500}},      {200, 100, 0, 0, {300, 150}},
        {200, 100, 90, 0, {500, 250}},     {200, 100, 89.6f, 0, {500, 250}},
        {200, 100, 270.4f, 0, {500, 250}}, {200, 100, 89.4f, 0, {300, 150}},
        {200, 100, 135, 0, {300, 150}},
    };
    for (const auto& c : cases) {
        image.Rect().sizeDelta = {300, 500};
        image.texture = std::make_shared<Texture>(c.width, c.height);
        parent.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});  // the world's turn counts
        EXPECT_EQ(qr::FitWithParent(image, c.padding), c.size) << "case " << &c - cases;
    }
}

TEST_F(FitWithParentTest, KeepsStretchedAnchors) {
    image.Rect().anchorMin = {0, 0};
    image.Rect().anchorMax = {1, 1};
    image.Rect().sizeDelta = {0, 0};
    // With stretched anchors sizeDelta is the difference from the parent: 40x20 in 40x80 makes 0
    // and -60.
    EXPECT_EQ(qr::FitWithParent(image), (Vec2{0, -60}));
    EXPECT_EQ(image.Rect().GetRect().Size(), (Vec2{40, 20}));
}

TEST_F(FitWithParentTest, AnInactiveWidgetTakesTheNearestActiveBoxOrStaysAsItIs) {
    image.Object().SetActive(false);
    parent.SetActive(false);
    // With the parent inactive too there is no box to take, so the size stays.
    EXPECT_EQ(qr::FitWithParent(image), (Vec2{300, 500}));
    parent.SetActive(true);
    EXPECT_EQ(qr::FitWithParent(image), (Vec2{40, 20}));
}

TEST_F(FitWithParentTest, AWidgetWithoutATextureShrinksToNothing) {
    image.texture = nullptr;
    EXPECT_EQ(qr::FitWithParent(image), (Vec2{0, 0}));
}
