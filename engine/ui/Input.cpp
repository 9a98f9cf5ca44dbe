/*
 * Finds buttons in a finished Layout, by pixel or by key; the key search reuses the pixel search.
 */
#include "engine/ui/Input.h"

namespace engine::ui {

Button* ButtonAt(const Layout& layout, Vec2 pixel) {
    // The layout runs back to front, so walking it in reverse meets the topmost object first.
    for (auto placed = layout.rbegin(); placed != layout.rend(); ++placed) {
        if (!placed->blocksRaycasts || !placed->Contains(pixel)) continue;
        if (auto* button = placed->Find<Button>())
            return placed->interactable && button->interactable ? button : nullptr;
        if (placed->Find<Box>()) return nullptr;
    }
    return nullptr;
}

Button* ButtonFor(const Layout& layout, Key key) {
    for (const Placed& placed : layout) {
        auto* button = placed.Find<Button>();
        // A button whose centre is covered doesn't answer its key.
        if (button && button->key == key &&
            ButtonAt(layout, placed.ToScreen(placed.rect.Centre())) == button)
            return button;
    }
    return nullptr;
}

}  // namespace engine::ui
