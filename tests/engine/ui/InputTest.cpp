/*
 * Checks which button a pointer position or a key reaches. A small scene of canvas, panel and
 * button is laid out afresh for each question, so changes to anchors, turning, or the panel's
 * flags take effect at once. The lookups then work on that layout and return the button or null.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"

using namespace engine;

namespace {

// A canvas of 540 x 810 units on a screen of twice as many pixels, with a panel
// and a button of 100 x 40 in the panel's upper right corner.
struct ButtonScene {
    static constexpr Vec2 kScreen{1080, 1620};
    // The middle of the button in pixels. At two pixels a unit it covers x from 880 to 1080 and y
    // from 0 to 80, with y counted from the top.
    static constexpr Vec2 kOnButton{980, 40};

    Runtime rt;
    // Each of these needs the one before it, so their order must stay: the canvas holds the panel,
    // the panel holds the button, and rect is the button's own rectangle.
    SceneObject& canvas = rt.ActiveScene().Create("canvas").AddComponent<ui::Canvas>().Object();
    ui::PanelGroup& panel = AddFilling<ui::PanelGroup>(canvas);
    ui::Button& button = AddFilling<ui::Button>(panel.Object());
    ui::RectTransform& rect = *button.GetComponent<ui::RectTransform>();

    ButtonScene() {
        // Anchors and pivot all in the upper right corner, so the size delta is the full size and
        // the button grows left and down from there.
        rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
        rect.sizeDelta = {100, 40};
        button.key = ui::Key::Enter;
    }
    // Adds a child stretched over its whole parent. Added to the canvas after the panel, it lies
    // on top of the button.
    template <class Widget>
    Widget& AddFilling(SceneObject& parent) {
        auto& filling =
            rt.ActiveScene().Create("widget", &parent).AddComponent<ui::RectTransform>();
        filling.anchorMin = filling.sizeDelta = {0, 0};
        filling.anchorMax = {1, 1};
        return filling.Object().AddComponent<Widget>();
    }
    ui::Layout LayOut() { return ui::LayOut(rt.ActiveScene(), kScreen); }
    bool Hits(Vec2 pixel) { return ui::ButtonAt(LayOut(), pixel) == &button; }
};

TEST(Input, AButtonLiesWhereItsAnchorsScaleAndTurnPutIt) {
    ButtonScene s;
    // One pixel inside the left and lower edges, followed by one pixel outside each.
    EXPECT_TRUE(s.Hits({881, 79}));
    EXPECT_FALSE(s.Hits({879, 79}));
    EXPECT_FALSE(s.Hits({881, 81}));

    // The corner moves 100 units left, to pixel 880. After the turn the button is 40 units wide to
    // the right of it and 100 high, so it covers x from 880 to 960 and y from 0 to 200.
    s.rect.anchoredPosition = {-100, 0};
    s.rect.SetLocalEulerAngles({0, 0, 90});  // anticlockwise about its corner: it hangs down
    EXPECT_TRUE(s.Hits({959, 199}));
    EXPECT_FALSE(s.Hits({879, 40}));
}

TEST(Input, ClicksAndKeysReachOnlyAButtonThatCanBeClicked) {
    const struct {
        const char* what;
        void (*change)(ButtonScene&);
        bool reached;
    } cases[] = {
        {"as it is", [](ButtonScene&) {}, true},
        {"under a label", [](ButtonScene& s) { s.AddFilling<ui::Label>(s.canvas); }, true},
        {"under a box", [](ButtonScene& s) { s.AddFilling<ui::Box>(s.canvas); }, false},
        {"under a box that lets the pointer through",
         [](ButtonScene& s) {
             auto& over = s.AddFilling<ui::PanelGroup>(s.canvas);
             over.blocksRaycasts = false;
             s.AddFilling<ui::Box>(over.Object());
         },
         true},
        {"panel not interactable", [](ButtonScene& s) { s.panel.interactable = false; }, false},
        {"panel lets the pointer through", [](ButtonScene& s) { s.panel.blocksRaycasts = false; },
         false},
        {"panel inactive", [](ButtonScene& s) { s.panel.Object().SetActive(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so one change can't leak into the next.
        ButtonScene s;
        c.change(s);
        EXPECT_EQ(s.Hits(s.kOnButton), c.reached);
        // The key follows the same rule as the pointer: a button covered by a box doesn't get
        // Enter either.
        EXPECT_EQ(ui::ButtonFor(s.LayOut(), ui::Key::Enter) == &s.button, c.reached);
        EXPECT_EQ(ui::ButtonFor(s.LayOut(), ui::Key::Backspace), nullptr);
    }
}

}  // namespace
