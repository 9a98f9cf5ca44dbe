/*
 * Factories that build the screens out of nested widgets. AddRect turns a Place into a
 * RectTransform on a new child object; boxes, pictures and labels add a component to such a
 * rectangle, and buttons, hints and waiting screens combine those. Later siblings lie over earlier
 * ones, so the order of calls is also the order of layers.
 */
#include "app/Look.h"

#include "engine/ui/Canvas.h"

namespace app::look {

using namespace engine;

// With both anchors and the pivot at one point, the size is absolute. y grows upwards, so
// At(kTopLeft, {132, 38}, {16, -16}) lies 16 in from the left and 16 below the top.
Place At(Vec2 anchor, Vec2 size, Vec2 offset) { return {anchor, anchor, anchor, size, offset}; }

Place Inset(float sides, float top, float bottom) {
    // Anchors at opposite corners stretch the widget with its parent, so the size is a difference
    // from the parent's. Inset(40, 68, 112) gives {-80, -180} and raises the centre by (112 - 68)
    // / 2 = 22, which makes the lower margin the larger one.
    return {{0, 0}, {1, 1}, kCentre, {-2 * sides, -top - bottom}, {0, (bottom - top) / 2}};
}

SceneObject& AddCanvas(Scene& scene) {
    return scene.Create("Canvas").AddComponent<ui::Canvas>().Object();
}

SceneObject& AddRect(SceneObject& parent, const std::string& name, const Place& place) {
    auto& rect = parent.GetScene().Create(name, &parent).AddComponent<ui::RectTransform>();
    rect.anchorMin = place.anchorMin;
    rect.anchorMax = place.anchorMax;
    rect.pivot = place.pivot;
    rect.sizeDelta = place.size;
    rect.anchoredPosition = place.position;
    return rect.Object();
}

SceneObject& AddBox(SceneObject& parent, const std::string& name, Color color, const Place& place,
                    float cornerRadius) {
    auto& box = AddRect(parent, name, place).AddComponent<ui::Box>();
    box.color = color;
    box.cornerRadius = cornerRadius;
    return box.Object();
}

ui::Picture& AddPicture(SceneObject& parent, const std::string& name, const Place& place) {
    return AddRect(parent, name, place).AddComponent<ui::Picture>();
}

ui::Label& AddLabel(SceneObject& parent, const std::string& text, const Type& type,
                    const Place& place) {
    auto& label = AddRect(parent, "Label", place).AddComponent<ui::Label>();
    label.text = text;
    label.size = type.size;
    label.color = type.color;
    label.bold = type.bold;
    return label;
}

ui::Button& AddButton(SceneObject& parent, const std::string& text, const Type& type, Color color,
                      const Place& place, std::function<void()> action) {
    // Half the height as corner radius gives fully round ends. That needs a Place of fixed height,
    // as At makes; in one from Inset, size.y is a negative margin sum. The text also serves as the
    // object's name.
    auto& button = AddBox(parent, text, color, place, place.size.y / 2).AddComponent<ui::Button>();
    button.onClick.Add(std::move(action));
    AddLabel(button.Object(), text, type, Inset(8));
    return button;
}

SceneObject& AddHint(SceneObject& parent, const std::string& text) {
    auto& plate = AddBox(parent, "Hint", kPlate, At(kBottom, {440, 46}, {0, 20}), 23);
    AddLabel(plate, text, kBody, Inset(12));
    return plate;
}

SceneObject& AddWaitingScreen(SceneObject& parent, const std::string& heading,
                              const std::string& note) {
    auto& screen = AddBox(parent, "Waiting", kGround);
    AddLabel(screen, heading, kHeading, At(kCentre, {480, 44}, {0, 10}));
    AddLabel(screen, note, kNote, At(kCentre, {400, 48}, {0, -38}));
    return screen;
}

void AddResetButton(SceneObject& canvas, std::function<void()> action) {
    AddButton(canvas, "← Start over", {15}, kQuiet, At(kTopLeft, {132, 38}, {16, -16}),
              std::move(action))
        .key = ui::Key::Backspace;
}

}  // namespace app::look
