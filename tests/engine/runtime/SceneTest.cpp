/*
 * Checks the object tree: deep copies, references that notice destruction, re-parenting, search by
 * name, child order and the choice of the next scene. Most cases build a small tree in the
 * runtime's active scene, act on it, and then look at parents, child counts and root counts.
 * Recorders show which hooks a copy sets off. Destroying takes an object out of the tree at once
 * but frees it only at the end of the frame, so several tests end with a step to run that part as
 * well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ManualClock.h"
#include "tests/engine/runtime/Recorder.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A component whose scene-set references point into and out of its tree.
struct Holder : Component {
    int value = 0;
    // The two references into the tree must be turned towards the copies, while the one to the
    // outside must keep its target. The list shows that references held in a container are treated
    // the same way.
    Ref<Recorder> own;
    Ref<SceneObject> child;
    Ref<Recorder> outside;
    std::vector<Ref<Transform>> transforms;
};

// With its copy constructor deleted it can be added to an object but not copied, which makes a
// copy of that object fail.
struct Unique : Component {
    Unique() = default;
    Unique(const Unique&) = delete;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() { g_trace = &trace; }
    ~SceneTest() override { g_trace = nullptr; }

    Scene& scene() { return rt.ActiveScene(); }

    Trace trace;
    Runtime rt;
    testkit::LogCapture logs;
    testkit::ManualClock clk{rt};
};

// Compares with the few units in the last place that EXPECT_FLOAT_EQ allows, not bit by bit.
void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}

TEST_F(SceneTest, CopyDeepCopiesObjectsAndComponentsKeepingLocalValues) {
    auto& outsider = scene().Create("outsider").AddComponent<Recorder>();
    auto& parent = scene().Create("parent");
    // Takes index 0 under the parent, so the copy landing at index 1 shows that it is added at the
    // end.
    scene().Create("first child", &parent);
    auto& tpl = scene().Create("tpl");
    tpl.GetTransform().localPosition = {1, 2, 3};
    tpl.GetTransform().SetLocalEulerAngles({10, 20, 30});
    tpl.GetTransform().localScale = {2, 0.5f, 1};
    auto& kid = scene().Create("kid", &tpl);
    kid.GetTransform().localPosition = {4, 5, 6};
    auto& kidRec = kid.AddComponent<Recorder>();
    auto& off = scene().Create("off", &tpl);
    off.AddComponent<Recorder>();
    // Switched off after its component came alive, so the copy has to take over the flag and not
    // the component's history.
    off.SetActive(false);
    auto& holder = tpl.AddComponent<Holder>();
    holder.value = 7;
    holder.own = kidRec;
    holder.child = kid;
    holder.outside = outsider;
    holder.transforms = {tpl.GetTransform(), kid.GetTransform()};
    trace.clear();

    SceneObject& copy = Copy(tpl, &parent.GetTransform());

    EXPECT_EQ(copy.Name(), "tpl");
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(&parent.GetChild(1), &copy);
    EXPECT_TRUE(copy.ActiveSelf());
    ExpectVec(copy.GetTransform().localPosition, {1, 2, 3});
    // Compared with what the template reads back, not with the numbers it was given, so any
    // conversion of the angles is left out of the test.
    ExpectVec(copy.GetTransform().LocalEulerAngles(), tpl.GetTransform().LocalEulerAngles());
    ExpectVec(copy.GetTransform().localScale, {2, 0.5f, 1});
    ASSERT_EQ(copy.ChildCount(), 2u);
    SceneObject& kidCopy = copy.GetChild(0);
    EXPECT_EQ(kidCopy.Name(), "kid");
    ExpectVec(kidCopy.GetTransform().localPosition, {4, 5, 6});
    EXPECT_TRUE(kidCopy.ActiveSelf());
    EXPECT_FALSE(copy.GetChild(1).ActiveSelf());

    auto* held = copy.GetComponent<Holder>();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &holder);
    EXPECT_EQ(held->value, 7);
    // references into the copied tree point at the copies, others stay
    EXPECT_EQ(held->own.Get(), kidCopy.GetComponent<Recorder>());
    EXPECT_EQ(held->child.Get(), &kidCopy);
    EXPECT_EQ(held->outside.Get(), &outsider);
    ASSERT_EQ(held->transforms.size(), 2u);
    EXPECT_EQ(held->transforms[0].Get(), &copy.GetTransform());
    EXPECT_EQ(held->transforms[1].Get(), &kidCopy.GetTransform());
    // Turning the copy's references must leave the template's own untouched.
    EXPECT_EQ(holder.own.Get(), &kidRec);

    // Changes the copy and then reads the template, to show that the two share no values.
    held->value = 8;
    kidCopy.GetTransform().localPosition = {0, 0, 0};
    EXPECT_EQ(holder.value, 7);
    ExpectVec(kid.GetTransform().localPosition, {4, 5, 6});

    // every copy is attached before any comes alive; the inactive one stays asleep
    EXPECT_THAT(trace, ElementsAre("kid.attached", "off.attached", "kid.created", "kid.enabled"));
}

TEST_F(SceneTest, CopyKeepsTheTemplatesActiveFlagAndRectangle) {
    auto& tpl = scene().Create<ui::RectTransform>("panel");
    // The cast holds because the object was created with this transform type.
    auto& rect = static_cast<ui::RectTransform&>(tpl.GetTransform());
    rect.anchorMin = {0.1f, 0.2f};
    rect.anchorMax = {0.9f, 0.8f};
    rect.pivot = {0, 1};
    rect.sizeDelta = {-10, 20};
    rect.anchoredPosition = {3, 4};
    tpl.AddComponent<Recorder>();
    tpl.SetActive(false);
    trace.clear();

    SceneObject& copy = Copy(tpl, nullptr);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_THAT(trace, ElementsAre("panel.attached"));
    // A copy made with a plain transform would give null here, so this checks the real type and
    // not only the values.
    auto* copied = dynamic_cast<ui::RectTransform*>(&copy.GetTransform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->anchorMin, rect.anchorMin);
    EXPECT_EQ(copied->anchorMax, rect.anchorMax);
    EXPECT_EQ(copied->pivot, rect.pivot);
    EXPECT_EQ(copied->sizeDelta, rect.sizeDelta);
    EXPECT_EQ(copied->anchoredPosition, rect.anchoredPosition);
    // With no parent given, the copy becomes a second root beside its template.
    EXPECT_EQ(scene().RootCount(), 2u);
}

TEST_F(SceneTest, CopyIntoItsOwnSubtreeCopiesTheTreeAsItWas) {
    auto& tpl = scene().Create("tpl");
    auto& kid = scene().Create("kid", &tpl);
    // The copy becomes a child of an object that is itself being copied. The copy must hold tpl
    // and kid once each; a walk that met the new child would go on copying its own result.
    SceneObject& copy = Copy(tpl, &kid.GetTransform());
    EXPECT_EQ(copy.Parent(), &kid);
    ASSERT_EQ(copy.ChildCount(), 1u);
    EXPECT_EQ(copy.GetChild(0).ChildCount(), 0u);
    EXPECT_EQ(kid.ChildCount(), 1u);
}

TEST_F(SceneTest, ACopyThatFailsLeavesNothingBehind) {
    auto& tpl = scene().Create("tpl");
    tpl.AddComponent<Recorder>();
    // Comes after the Recorder, which can be copied, so the failure arises part way through the
    // object. The empty trace shows that not even the Recorder's copy was attached.
    tpl.AddComponent<Unique>();
    trace.clear();
    EXPECT_THROW(Copy(tpl, nullptr), std::logic_error);
    EXPECT_EQ(scene().RootCount(), 1u);
    EXPECT_THAT(trace, IsEmpty());
    clk.Step(0.02);
}

TEST_F(SceneTest, ARefIsFalseWhenUnsetOrDestroyedAndThenThrows) {
    Ref<Recorder> unset;
    EXPECT_FALSE(unset);
    EXPECT_EQ(unset.Get(), nullptr);
    EXPECT_THROW(*unset, MissingReference);
    EXPECT_THROW(unset->frames, MissingReference);

    auto& obj = scene().Create("obj");
    auto& rec = obj.AddComponent<Recorder>();
    auto& kid = scene().Create("kid", &obj);
    Ref<Recorder> toRec(rec);
    // A reference to a component converts to one of its base type and follows the same object, so
    // both turn false together.
    Ref<Component> asBase = toRec;
    Ref<SceneObject> toObj(obj), toKid(kid);
    EXPECT_TRUE(toRec);
    EXPECT_EQ(toRec->frames, 0);
    EXPECT_TRUE(asBase == Ref<Component>(rec));

    SceneObject* raw = &obj;
    Destroy(obj);
    // The child counts as gone too, although only its parent was named in the call.
    for (bool alive : {bool(toRec), bool(asBase), bool(toObj), bool(toKid)}) EXPECT_FALSE(alive);
    EXPECT_THROW(*toRec, MissingReference);
    EXPECT_THROW(toObj->Name(), MissingReference);
    // the object itself is freed at the end of the frame, not under the caller
    EXPECT_FALSE(raw->IsAlive());
    EXPECT_EQ(scene().RootCount(), 0u);
    // The raw pointer may be used only because no frame has ended since the first destroy; this
    // line has to stay before the step.
    Destroy(*raw);  // a second destroy does nothing
    clk.Step(0.02);
}

TEST_F(SceneTest, NothingGoesUnderOrMovesADestroyedObject) {
    auto& dead = scene().Create("dead");
    auto& live = scene().Create("live");
    auto& tpl = scene().Create("tpl");
    // Without a step after it, the object is destroyed but not yet freed, so the calls below can
    // still name it.
    Destroy(dead);
    EXPECT_THROW(scene().Create("made", &dead), std::logic_error);
    EXPECT_THROW(Copy(tpl, &dead.GetTransform()), std::logic_error);
    EXPECT_THROW(dead.SetParent(&live), std::logic_error);
    EXPECT_THROW(live.SetParent(&dead), std::logic_error);
    EXPECT_EQ(dead.ChildCount(), 0u);
    EXPECT_EQ(live.ChildCount(), 0u);
    EXPECT_EQ(live.Parent(), nullptr);
    // The two roots are "live" and "tpl".
    EXPECT_EQ(scene().RootCount(), 2u);  // no half copy at the root either
    clk.Step(0.02);
}

TEST_F(SceneTest, FindObjectFindsOnlyActiveObjectsDepthFirst) {
    auto& a = scene().Create("a");
    auto& target = scene().Create("x", &a);
    auto& later = scene().Create("x");
    auto& hidden = scene().Create("hidden");
    scene().Create("under hidden", &hidden);
    hidden.SetActive(false);

    // The x under a is found before the x at the root, because the search goes down into a first.
    EXPECT_EQ(FindObject("x"), &target);
    // The x under a keeps its own flag but is no longer active through its parent, so the search
    // goes on to the one at the root.
    a.SetActive(false);
    EXPECT_EQ(FindObject("x"), &later);
    EXPECT_EQ(FindObject("under hidden"), nullptr);
    EXPECT_EQ(FindObject("hidden"), nullptr);
    // What remains is the x under the inactive a, which does not count.
    Destroy(later);
    EXPECT_EQ(FindObject("x"), nullptr);
}

TEST_F(SceneTest, ChildrenAreOrderedAndNamedThroughComponents) {
    auto& p = scene().Create("p");
    auto& first = scene().Create("first", &p);
    auto& second = scene().Create("second", &p);
    EXPECT_EQ(&p.GetChild(0), &first);
    EXPECT_EQ(&p.GetChild(1), &second);
    EXPECT_EQ(&p.GetTransform().GetChild(1), &second.GetTransform());
    EXPECT_EQ(second.GetTransform().Parent(), &p.GetTransform());
    // Two children have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(p.GetChild(2), std::out_of_range);

    auto& rec = second.AddComponent<Recorder>();
    // The component holds no name of its own: the new one goes to its object, and the search finds
    // it at once.
    rec.SetName("renamed");
    EXPECT_EQ(second.Name(), "renamed");
    EXPECT_EQ(FindObject("renamed"), &second);

    Destroy(first);
    // The list closes up at once, without waiting for the end of the frame, so "second" moves from
    // index 1 to 0.
    EXPECT_EQ(p.ChildCount(), 1u);
    EXPECT_EQ(&p.GetChild(0), &second);
}

TEST_F(SceneTest, LoadSceneNeedsAKnownNameAndTheLastAskWins) {
    EXPECT_THROW(LoadScene("nowhere"), std::invalid_argument);
    // The refused name must not stay behind as a request.
    EXPECT_EQ(rt.PendingScene(), "");
    rt.RegisterScene("one", [](Scene& s) { s.Create("from one"); });
    rt.RegisterScene("two", [](Scene& s) { s.Create("from two"); });
    LoadScene("one");
    // Replaces the first request, and "one" is not built on the way.
    LoadScene("two");
    clk.Step(0.02);
    EXPECT_EQ(rt.ActiveScene().Name(), "two");
    EXPECT_NE(FindObject("from two"), nullptr);
    EXPECT_EQ(FindObject("from one"), nullptr);
}

}  // namespace
