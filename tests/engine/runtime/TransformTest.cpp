/*
 * Checks how rotations convert between Euler angles and quaternions, how they combine down a chain
 * of parents, and how objects gain and look up components. The Euler tests work on free-standing
 * Transform and Quat values, while the fixture tests build objects in the active scene of a
 * Runtime. Results are compared within a tolerance, because the same turn can be written with
 * different angles and picks up rounding on the way through a quaternion.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>

#include "engine/engine.h"
#include "engine/testing/ManualClock.h"

using namespace engine;

namespace {

// Serves both degrees and vector components. Floats just below 360 are about 3e-5 apart, so this
// leaves room for only a few steps of rounding.
constexpr float kTol = 1e-4f;

// Angles compared as turns: 359.99997 and 0 are the same reading.
void ExpectAngle(float got, float want) {
    // The shorter way round counts: for 359.99997 against 0, d is 359.99997 and 360 - d is about
    // 0.00003, which passes.
    float d = std::fmod(std::abs(got - want), 360.0f);
    EXPECT_LT(std::min(d, 360.0f - d), kTol) << got << " vs " << want;
}

// Compares plain numbers without wrapping, so a reading of 359.99997 fails here where 0 is wanted.
void ExpectNear(Vec3 got, Vec3 want, float tol = kTol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The range is half open: a full turn has to read as 0, not 360.
void ExpectNormalForm(Vec3 e) {
    for (float a : {e.x, e.y, e.z}) {
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
}

TEST(Euler, AnglesReadBackInTheNormalForm) {
    // Whole turns drop out, as 810 - 720 = 90. An x past the vertical is folded back: 100 reads as
    // 80 with y and z both turned by 180, which is the same rotation.
    struct Case {
        Vec3 set, read;
    } cases[] = {
        {{0, 0, 810}, {0, 0, 90}},      {{0, 0, 270}, {0, 0, 270}},
        {{0, 0, 540}, {0, 0, 180}},     {{0, 0, -270}, {0, 0, 90}},
        {{0, 0, -90}, {0, 0, 270}},     {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 89.6f}, {0, 0, 89.6f}}, {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},     {{0, 720.5f, 0}, {0, 0.5f, 0}},
        {{100, 0, 0}, {80, 180, 180}},  {{10, 200, 350}, {10, 200, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
        Transform t;
        t.SetLocalEulerAngles(c.set);
        Vec3 e = t.LocalEulerAngles();
        ExpectNormalForm(e);
        ExpectNear(e, c.read);
        // reading is stable: what was read, set again, reads the same
        t.SetLocalEulerAngles(e);
        ExpectNear(t.LocalEulerAngles(), e);
    }
}

TEST(Euler, NoReadingIsANegativeZero) {
    Transform t;
    t.SetLocalEulerAngles({-360, 0, 0});
    Vec3 e = t.LocalEulerAngles();
    ExpectNear(e, {0, 0, 0});
    // -0.0f == 0.0f is true, so a comparison cannot tell them apart and the sign bit has to be
    // looked at.
    for (float a : {e.x, e.y, e.z}) EXPECT_FALSE(std::signbit(a)) << a;
    // std::fmod(-360, 360) gives -0.0, so negative whole turns are the inputs most likely to leave
    // a sign behind.
    for (float a : {-0.0f, -360.0f, -720.0f, 360.0f}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(NormalizeAngle(a), 0.0f);
        EXPECT_FALSE(std::signbit(NormalizeAngle(a)));
    }
}

TEST(Euler, TheReadingIsTheSameTurnAlsoAtTheVerticals) {
    // straight up or down, y and z turn about the same axis: any split will do
    for (Vec3 set : {Vec3{90, 30, 40}, Vec3{-90, 30, 40}, Vec3{270, 10, 10}, Vec3{45, 100, 200}}) {
        SCOPED_TRACE(::testing::Message() << set.x << "," << set.y << "," << set.z);
        Quat q = Quat::Euler(set);
        Vec3 read = q.ToEuler();
        ExpectNormalForm(read);
        Quat back = Quat::Euler(read);
        // Angles may differ here for the same turn, so the rotations are compared by where they
        // send the three axes, which settles a rotation completely. The vectors have unit length,
        // hence the tighter tolerance.
        for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
            ExpectNear(back.Rotate(v), q.Rotate(v), 1e-5f);
    }
}

// The inputs are chosen so that another order gives another vector. With y before x, {90, 90, 0}
// would send forward to (1, 0, 0), and the x turn would leave it there.
TEST(Euler, TurnsAboutZThenXThenY) {
    // x before y: forward tipped down stays down
    ExpectNear(Quat::Euler({90, 90, 0}).Rotate({0, 0, 1}), {0, -1, 0});
    // z before x: right turned up, then up tipped forward
    ExpectNear(Quat::Euler({90, 0, 90}).Rotate({1, 0, 0}), {0, 0, 1});
    // Single turns pin down the signs: positive z takes right to up, positive y takes forward to
    // right.
    ExpectNear(Quat::Euler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0});
    ExpectNear(Quat::Euler({0, 90, 0}).Rotate({0, 0, 1}), {1, 0, 0});
}

class TransformTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no objects carry over from one test to the
    // next.
    Runtime rt;
    Scene& scene() { return rt.ActiveScene(); }
};

TEST_F(TransformTest, RotateTurnsInTheTransformsOwnSpace) {
    auto& t = scene().Create("t").GetTransform();
    t.SetLocalEulerAngles({0, 0, 90});
    // Turning about the parent's x axis instead would send forward to (0, -1, 0).
    t.Rotate({90, 0, 0});
    // about the turned x axis: forward ends up along the world's x
    ExpectNear(t.localRotation.Rotate({0, 0, 1}), {1, 0, 0});
}

TEST_F(TransformTest, WorldRotationComposesTheParents) {
    auto& p = scene().Create("p");
    auto& c = scene().Create("c", &p);
    auto& g = scene().Create("g", &c);
    p.GetTransform().SetLocalEulerAngles({0, 0, 60});
    c.GetTransform().SetLocalEulerAngles({0, 0, 29.6f});
    g.GetTransform().SetLocalEulerAngles({0, 0, 270});
    // Turns about one shared axis add up: 60 + 29.6 = 89.6, and 270 more makes 359.6. The local
    // angle of g stays 270.
    ExpectAngle(c.GetTransform().EulerAngles().z, 89.6f);
    ExpectAngle(g.GetTransform().EulerAngles().z, 359.6f);
    ExpectNormalForm(g.GetTransform().EulerAngles());
    ExpectAngle(g.GetTransform().LocalEulerAngles().z, 270);
}

struct Needed : Component {};
struct Needy : Component {
    using Requires = std::tuple<Needed>;
};

TEST_F(TransformTest, AddingAComponentAddsWhatItRequiresOnce) {
    auto& o = scene().Create("o");
    o.AddComponent<Needy>();
    // Fatal on purpose, since the next lines index into the list. Index 0 is already taken when
    // Needy is added.
    ASSERT_EQ(o.Components().size(), 3u);
    EXPECT_NE(dynamic_cast<Needed*>(o.Components()[1].get()), nullptr);  // added first
    EXPECT_NE(dynamic_cast<Needy*>(o.Components()[2].get()), nullptr);
    o.AddComponent<Needy>();
    EXPECT_EQ(o.Components().size(), 4u);  // the required one is there already
}

TEST_F(TransformTest, AWidgetTurnsAPlainTransformIntoARectangleKeepingLocalValues) {
    auto& o = scene().Create("o");
    o.GetTransform().localPosition = {1, 2, 3};
    o.GetTransform().SetLocalEulerAngles({0, 0, 45});
    o.GetTransform().localScale = {2, 2, 2};
    // Taken before the swap, to show that a Ref to the replaced transform turns empty. A plain
    // reference kept from here would dangle.
    Ref<Transform> old(o.GetTransform());
    auto& picture = o.AddComponent<ui::Picture>();

    auto* rect = dynamic_cast<ui::RectTransform*>(&o.GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(&picture.Rect(), rect);
    EXPECT_EQ(rect->localPosition, (Vec3{1, 2, 3}));
    ExpectNear(rect->LocalEulerAngles(), {0, 0, 45});
    EXPECT_EQ(rect->localScale, (Vec3{2, 2, 2}));
    EXPECT_FALSE(old);
    // A lookup by the base type finds the derived rectangle.
    EXPECT_EQ(o.GetComponent<Transform>(), rect);

    o.AddComponent<ui::Label>();  // already a rectangle: nothing replaced
    EXPECT_EQ(&o.GetTransform(), rect);
    // An object has exactly one transform, so adding another by hand throws, whether the present
    // one is a rectangle or plain.
    EXPECT_THROW(o.AddComponent<ui::RectTransform>(), std::logic_error);
    EXPECT_THROW(scene().Create("plain").AddComponent<Transform>(), std::logic_error);
}

struct Marker : Component {};

TEST_F(TransformTest, GetComponentInParentPassesOverInactiveObjects) {
    auto& top = scene().Create("top");
    auto& topMarker = top.AddComponent<Marker>();
    auto& mid = scene().Create("mid", &top);
    auto& midMarker = mid.AddComponent<Marker>();
    auto& low = scene().Create("low", &mid);
    auto& lowMarker = low.AddComponent<Marker>();
    // leaf has no Marker of its own, so its lookups have to climb.
    auto& leaf = scene().Create("leaf", &low);

    EXPECT_EQ(low.GetComponentInParent<Marker>(), &lowMarker);  // its own first
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &lowMarker);
    lowMarker.SetEnabled(false);  // a disabled component still counts
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &lowMarker);
    low.SetActive(false);
    // the inactive object itself, and everything under it, is passed over
    EXPECT_EQ(low.GetComponentInParent<Marker>(), &midMarker);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &midMarker);
    mid.SetActive(false);
    // leaf was never switched off itself, but an inactive ancestor makes it count as inactive.
    // With low and mid both off, the search goes on up to top.
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &topMarker);
    top.SetActive(false);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), nullptr);
}

}  // namespace
