/*
 * Takes a snapshot of a rectangle, changes one property and checks whether the snapshot still
 * matches. Each case gets its own runtime and a child under a parent, so no change carries over to
 * the next.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "qr/RectSnapshot.h"

using engine::ui::RectTransform;

TEST(RectSnapshot, NoticesEveryChangeButATinyOneOfAVector) {
    struct Case {
        const char* what;
        void (*change)(RectTransform&);
        bool matches;
    };
    // The tolerance holds for the scale: 5e-6 more still matches, 2e-5 more does not. The anchored
    // position has none, so even 5e-6 counts as a change.
    const Case cases[] = {
        {"nothing", [](RectTransform&) {}, true},
        {"scaled by a hair", [](RectTransform& r) { r.localScale.z += 5e-6f; }, true},
        {"scaled", [](RectTransform& r) { r.localScale.z += 2e-5f; }, false},
        {"turned",
         [](RectTransform& r) {
             r.Rotate({0, 0, 1});
         },
         false},
        {"moved by a hair", [](RectTransform& r) { r.anchoredPosition.y += 5e-6f; }, false},
        {"resized", [](RectTransform& r) { r.sizeDelta.x += 1; }, false},
        {"another pivot", [](RectTransform& r) { r.pivot.x = 0; }, false},
        {"stretched", [](RectTransform& r) { r.anchorMax.y = 1; }, false},
    };
    for (const auto& c : cases) {
        engine::Runtime rt;
        auto& parent = rt.ActiveScene().Create<RectTransform>("Parent");
        auto& rect = rt.ActiveScene().Create("Child", &parent).AddComponent<RectTransform>();
        const auto snapshot = qr::RectSnapshot::Of(rect);
        c.change(rect);
        EXPECT_EQ(snapshot.Matches(rect), c.matches) << c.what;
    }
}
