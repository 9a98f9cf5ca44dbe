#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

// The app's colours and the few pieces that all its screens are made of.
// Lengths are canvas units: the window's shorter side measures 540.
namespace app::look {

inline constexpr engine::Color kGround{0.09f, 0.10f, 0.15f};
inline constexpr engine::Color kPlate{0.05f, 0.06f, 0.09f, 0.78f};  // under text on a picture
inline constexpr engine::Color kQuiet{0.22f, 0.24f, 0.33f, 0.92f};
inline constexpr engine::Color kAccent{1.00f, 0.74f, 0.28f};
inline constexpr engine::Color kWhite{1, 1, 1};
inline constexpr engine::Color kMuted{0.66f, 0.69f, 0.78f};

// Where a widget lies in its parent.
struct Place {
    engine::Vec2 anchorMin, anchorMax, pivot, size, position;
};
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kTopLeft{0, 1},
    kTopRight{1, 1}, kBottomLeft{0, 0};
// Of that size, with its own point `anchor` at `offset` from the parent's.
Place At(engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset = {});
// All of the parent but for these margins.
Place Inset(float sides = 0, float top = 0, float bottom = 0);

struct Type {
    float size;
    engine::Color color = kWhite;
    bool bold = false;
};
inline constexpr Type kHeading{26, kWhite, true}, kBody{18}, kNote{15, kMuted};

engine::SceneObject& AddCanvas(engine::Scene& scene);
engine::SceneObject& AddRect(engine::SceneObject& parent, const std::string& name,
                             const Place& place = Inset());
engine::SceneObject& AddBox(engine::SceneObject& parent, const std::string& name,
                            engine::Color color, const Place& place = Inset(),
                            float cornerRadius = 0);
engine::ui::Picture& AddPicture(engine::SceneObject& parent, const std::string& name,
                                const Place& place);
engine::ui::Label& AddLabel(engine::SceneObject& parent, const std::string& text, const Type& type,
                            const Place& place);
engine::ui::Button& AddButton(engine::SceneObject& parent, const std::string& text,
                              const Type& type, engine::Color color, const Place& place,
                              std::function<void()> action);

// A line of advice on a plate at the bottom of the screen.
engine::SceneObject& AddHint(engine::SceneObject& parent, const std::string& text);
// An opaque screen that says what the reader is waiting for.
engine::SceneObject& AddWaitingScreen(engine::SceneObject& parent, const std::string& heading,
                                      const std::string& note);
// The way back, in the same corner of every screen. Add it last, so that nothing covers it.
void AddResetButton(engine::SceneObject& canvas, std::function<void()> action);

}  // namespace app::look
