/*
 * Checks the arithmetic of rectangles that are anchored to their parents, and two ways of fitting
 * a picture into a box. A rectangle's size is its parent's share between the anchors plus its size
 * delta, and its position is measured from its pivot. The fixture offers a root canvas, boxes on
 * it, and a feed widget inside a box. The worked examples run through tables, each case building
 * its own box and destroying it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/engine.h"

using namespace engine;
using ui::Axis;
using ui::RectTransform;

namespace {

// Compares with a tolerance of a few units in the last place, which absorbs the rounding in values
// such as 133.33334.
void ExpectVec2(Vec2 got, Vec2 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
}

void ExpectRect(ui::Rect got, ui::Rect want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

class RectTransformTest : public ::testing::Test {
protected:
    RectTransformTest() {
        canvas = &Rect(rt.ActiveScene().Create<ui::RectTransform>("canvas"));
        canvas->sizeDelta = {1080, 1920};
    }

    // The cast is unchecked, so it holds only for objects created with a RectTransform, as those
    // in this fixture are.
    static RectTransform& Rect(SceneObject& o) {
        return static_cast<RectTransform&>(o.GetTransform());
    }

    // A new box has its anchors together, so the size delta given here is its actual size.
    RectTransform& Box(Vec2 size) {
        auto& box = Rect(rt.ActiveScene().Create<ui::RectTransform>("box", &canvas->Object()));
        box.sizeDelta = size;
        return box;
    }

    // The stream widget as the display fitting sets it up: anchors together
    // at the box's lower-left corner, pivot in the middle.
    RectTransform& Feed(RectTransform& box, int width, int height) {
        auto& obj = rt.ActiveScene().Create<ui::RectTransform>("feed", &box.Object());
        auto& picture = obj.AddComponent<ui::Picture>();
        auto& feed = picture.Rect();
        feed.anchorMin = {0, 0};
        // Stretched at first, so that SetNativeSize has anchors to join: it moves the upper one
        // down to {0, 0}.
        feed.anchorMax = {1, 1};
        picture.texture = std::make_shared<Texture>(width, height);
        // Needs the texture set before it, since without one it changes nothing.
        picture.SetNativeSize();
        return feed;
    }

    Runtime rt;
    RectTransform* canvas = nullptr;
};

TEST_F(RectTransformTest, ARootMeasuresItsSizeDeltaAndAChildItsParentsShare) {
    // With the pivot in the middle the lower-left corner is at minus half the size: -1080 / 2 =
    // -540 and -1920 / 2 = -960.
    ExpectRect(canvas->GetRect(), {-540, -960, 1080, 1920});
    auto& box = Box({100, 200});
    ExpectRect(box.GetRect(), {-50, -100, 100, 200});
    ExpectVec2(box.OffsetMin(), {-50, -100});
    ExpectVec2(box.OffsetMax(), {50, 100});
    EXPECT_EQ(box.ParentRect(), canvas);
    EXPECT_EQ(canvas->ParentRect(), nullptr);
}

TEST_F(RectTransformTest, TheDisplayFittingsWorkedExamplesComeOutRight) {
    // The upper fields are the input and what the fitting assigns; from rect on come the values
    // read back. The rect ignores the turn, so a sideways 133.33 x 100 picture still measures
    // 133.33 wide.
    struct Case {
        int streamW, streamH;
        Vec2 box;
        float rotationZ;
        Vec2 sizeDelta, anchored;
        float eulerZ;
        ui::Rect rect;
        Vec2 offsetMin, offsetMax;
    } cases[] = {
        // 640 x 480 turned 90 degrees in a 100 x 200 box: sideways, fills the height
        {640,
         480,
         {100, 200},
         270,
         {133.33334f, 100},
         {50, 100},
         270,
         {-66.66667f, -50, 133.33334f, 100},
         {-16.66667f, 50},
         {116.66667f, 150}},
        // the same, not turned: fills the width
        {640,
         480,
         {100, 200},
         0,
         {100, 75},
         {50, 100},
         0,
         {-50, -37.5f, 100, 75},
         {0, 62.5f},
         {100, 137.5f}},
        // the stream's 270 degrees become 810, read back as 90
        {640,
         480,
         {100, 200},
         810,
         {133.33334f, 100},
         {50, 100},
         90,
         {-66.66667f, -50, 133.33334f, 100},
         {-16.66667f, 50},
         {116.66667f, 150}},
        // 160 x 90 turned in a 90 x 160 box
        {160,
         90,
         {90, 160},
         270,
         {160, 90},
         {45, 80},
         270,
         {-80, -45, 160, 90},
         {-35, 35},
         {125, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.streamW << "x" << c.streamH << " at " << c.rotationZ);
        auto& box = Box(c.box);
        auto& feed = Feed(box, c.streamW, c.streamH);
        // the native size leaves the anchors together, so the size delta is the size
        ExpectVec2(feed.anchorMax, feed.anchorMin);
        ExpectVec2(feed.sizeDelta, {float(c.streamW), float(c.streamH)});
        ExpectVec2(box.GetRect().Size(), c.box);

        feed.localScale = {1, 1, 1};
        feed.sizeDelta = c.sizeDelta;
        feed.SetLocalEulerAngles({0, 0, c.rotationZ});
        // The anchors are in the box's lower-left corner, so half the box's size puts the pivot in
        // its middle: {50, 100} for a 100 x 200 box.
        feed.anchoredPosition = {box.GetRect().width * 0.5f, box.GetRect().height * 0.5f};

        ExpectVec2(feed.anchoredPosition, c.anchored);
        ExpectRect(feed.GetRect(), c.rect);
        // Offsets are the anchored position less or plus half the size: 50 - 66.67 = -16.67 and 50
        // + 66.67 = 116.67.
        ExpectVec2(feed.OffsetMin(), c.offsetMin);
        ExpectVec2(feed.OffsetMax(), c.offsetMax);
        // Angles are read back within one turn: 810 - 2 * 360 = 90.
        Vec3 local = feed.LocalEulerAngles();
        EXPECT_NEAR(local.x, 0, 1e-4);
        EXPECT_NEAR(local.y, 0, 1e-4);
        EXPECT_NEAR(local.z, c.eulerZ, 1e-4);
        // Neither the box nor the canvas is turned, so the angle in the world equals the local
        // one.
        EXPECT_NEAR(feed.EulerAngles().z, c.eulerZ, 1e-4);
        // the widget's middle sits on the box's middle
        float midX = box.GetRect().x + feed.anchoredPosition.x;
        // The box's rect starts at minus half its size, so for a height of 200 this is -100 + 100
        // = 0.
        float midY = box.GetRect().y + feed.anchoredPosition.y;
        EXPECT_FLOAT_EQ(midX, 0);
        EXPECT_FLOAT_EQ(midY, 0);
        Destroy(box.Object());
    }
}

TEST_F(RectTransformTest, SettingTheSizeAlongOneAxisKeepsTheAnchors) {
    auto& box = Box({300, 500});
    auto& w = Rect(rt.ActiveScene().Create<ui::RectTransform>("w", &box.Object()));
    w.anchorMin = {0.1f, 0.25f};
    w.anchorMax = {0.9f, 0.75f};
    w.sizeDelta = {7, 9};
    w.SetSizeWithCurrentAnchors(Axis::Horizontal, 150);
    // The anchors span 0.8 of 300, which is 240, so a width of 150 needs a delta of 150 - 240 =
    // -90. The 9 of the other axis stays.
    ExpectVec2(w.sizeDelta, {-90, 9});
    EXPECT_FLOAT_EQ(w.GetRect().width, 150);
    w.SetSizeWithCurrentAnchors(Axis::Vertical, 300);
    // Here the span is half of 500, so 300 - 250 = 50.
    ExpectVec2(w.sizeDelta, {-90, 50});
    EXPECT_FLOAT_EQ(w.GetRect().height, 300);
    ExpectVec2(w.anchorMin, {0.1f, 0.25f});
    ExpectVec2(w.anchorMax, {0.9f, 0.75f});
}

TEST_F(RectTransformTest, OffsetsSetMoveOneCornerAndReadBack) {
    auto& box = Box({100, 200});
    auto& w = Rect(rt.ActiveScene().Create<ui::RectTransform>("w", &box.Object()));
    w.anchorMin = {0, 0};
    w.anchorMax = {1, 1};
    // An off-centre pivot, so that setting one corner has to correct the position as well as the
    // size for the other corner to stay.
    w.pivot = {0.25f, 0.75f};
    w.sizeDelta = {0, 0};
    w.SetOffsetMin({10, 20});
    w.SetOffsetMax({-30, -40});
    ExpectVec2(w.OffsetMin(), {10, 20});
    ExpectVec2(w.OffsetMax(), {-30, -40});
    // From 10 to 100 - 30 is 60 wide, and from 20 to 200 - 40 is 140 high.
    ExpectVec2(w.GetRect().Size(), {60, 140});
    ExpectVec2(w.sizeDelta, {-40, -60});
}

// Sizes a picture to its texture inside the box that the runtime's search
// finds, as the QR picture generator does, leaving `padding` of it free.
Vec2 FitPicture(ui::Picture& picture, float padding) {
    // The search begins at the picture's own object, so for an active picture this is the same
    // rectangle that is resized below.
    auto* box = picture.GetComponentInParent<RectTransform>();
    auto& rt = picture.Rect();
    float aspect = float(picture.texture->Width()) / float(picture.texture->Height());
    // Both sides are read before any size is set. Reading them later would measure the rectangle
    // after it had already changed.
    float W = box->GetRect().width, H = box->GetRect().height;
    // In the default rounding mode ties go to the even number, so 270.5 becomes 270 and still
    // counts as a quarter turn; 271 would not.
    int angle = int(std::nearbyint(double(rt.EulerAngles().z)));
    // Only exactly 90 or 270 swaps the sides. This relies on angles from 0 to 360, because in C++
    // -90 % 180 is -90.
    bool quarter = angle % 180 == 90;
    float h = (1 - padding) * (quarter ? W : H);
    float limit = (1 - padding) * (quarter ? H : W);
    float w = aspect * h;
    // Starts from the full height and shrinks only if the width is too much. For 200 x 100 in 300
    // x 500 upright, h = 500 gives w = 1000, so w = 300 and h = 150. On its side, h = 300 gives w
    // = 600, cut to 500 x 250.
    if (w > limit) {
        w = limit;
        h = limit / aspect;
    }
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, w);
    rt.SetSizeWithCurrentAnchors(Axis::Vertical, h);
    return rt.GetRect().Size();
}

TEST_F(RectTransformTest, TheWidgetFittingsWorkedExamplesComeOutRight) {
    struct Case {
        int texW, texH;
        // The turns of holder and widget add up, and the fitting goes by the sum.
        float parentTurn, ownTurn, padding;
        Vec2 size;
    } cases[] = {
        {256, 256, 0, 0, 0, {300, 300}},
        {200, 100, 0, 0, 0, {300, 150}},
        {200, 100, 45, 45, 0, {500, 250}},  // turned 90 in the world
        {256, 256, 0, 0, 0.1f, {270, 270}},
        {200, 100, 60, 29.6f, 0, {500, 250}},  // 89.6 rounds to 90
        {200, 100, 60, 29.4f, 0, {300, 150}},  // 89.4 rounds to 89
        {200, 100, 270, 0.5f, 0, {500, 250}},  // 270.5 rounds to 270
        {200, 100, 0, 135, 0, {300, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.texW << "x" << c.texH << " turned " << c.parentTurn + c.ownTurn);
        // the widget stretches over a turned 400 x 600 holder, 300 x 500 itself
        auto& holder = Box({400, 600});
        holder.SetLocalEulerAngles({0, 0, c.parentTurn});
        auto& obj = rt.ActiveScene().Create<ui::RectTransform>("qr", &holder.Object());
        auto& picture = obj.AddComponent<ui::Picture>();
        auto& w = picture.Rect();
        w.anchorMin = {0, 0};
        w.anchorMax = {1, 1};
        // Takes 100 off each side of the 400 x 600 holder, leaving the 300 x 500 that the fitting
        // measures.
        w.sizeDelta = {-100, -100};
        w.SetLocalEulerAngles({0, 0, c.ownTurn});
        picture.texture = std::make_shared<Texture>(c.texW, c.texH);
        ASSERT_EQ(picture.GetComponentInParent<RectTransform>(), &w);  // its own rectangle

        Vec2 size = FitPicture(picture, c.padding);
        ExpectVec2(size, c.size);
        // The anchors still span the holder, so the delta is the size less 400 x 600: a size of
        // 300 x 150 gives {-100, -450}.
        ExpectVec2(w.sizeDelta, {c.size.x - 400, c.size.y - 600});
        Destroy(holder.Object());
    }
}

TEST_F(RectTransformTest, AnInactiveWidgetMeasuresAgainstItsNearestActiveAncestor) {
    auto& box = Box({300, 500});
    auto& mid = rt.ActiveScene().Create<ui::RectTransform>("mid", &box.Object());
    auto& picture =
        rt.ActiveScene().Create<ui::RectTransform>("qr", &mid).AddComponent<ui::Picture>();
    mid.SetActive(false);
    // With mid inactive the picture is inactive too, so the search passes over both of their
    // rectangles and stops at the box.
    EXPECT_EQ(picture.GetComponentInParent<RectTransform>(), &box);
    box.Object().SetActive(false);
    EXPECT_EQ(picture.GetComponentInParent<RectTransform>(), canvas);
}

}  // namespace
