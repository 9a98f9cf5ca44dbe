/*
 * Builds the cover screen and the scene that shows it. AddCoverScreen creates an Azioni and gives
 * it the panel, picture and label it works on, layered over a waiting screen; BuildCoverScene adds
 * the canvas and the reset button.
 */
#include "app/CoverScene.h"

#include "app/Look.h"

namespace app {

using namespace engine;
using namespace look;

Azioni& AddCoverScreen(SceneObject& canvas, const std::string& name) {
    auto& screen = canvas.GetScene().Create(name).AddComponent<Azioni>();
    AddWaitingScreen(canvas, "Looking up your book…",
                     "If its cover does not appear,\ncheck the connection and start over.");

    auto& panel = AddBox(canvas, "Copertina", kGround);
    screen.Copertina = panel.AddComponent<ui::PanelGroup>();
    screen.Copertina->alpha = 0;
    // The panel starts with input off as well as transparent, since its button lies over the
    // waiting screen from the beginning.
    screen.Copertina->interactable = false;
    screen.Copertina->blocksRaycasts = false;
    // The bottom margin of 112 keeps the picture clear of the button, which takes up 40 to 92
    // units above the panel's lower edge.
    screen.ImmagineCopertina = AddPicture(panel, "ImmagineCopertina", Inset(40, 68, 112));
    screen.ImmagineCopertina->keepProportions = true;
    AddButton(panel, "Open the book", {19, kGround, true}, kAccent, At(kBottom, {240, 52}, {0, 40}),
              [&screen] { screen.Accedi(); })
        .key = ui::Key::Enter;

    screen.Cod = AddLabel(canvas, "", {12, kMuted}, At(kBottom, {480, 22}, {0, 9}));
    return screen;
}

void BuildCoverScene(Scene& scene, const Config&) {
    auto& canvas = AddCanvas(scene);
    auto& screen = AddCoverScreen(canvas, "Azioni");
    AddResetButton(canvas, [&screen] { screen.Azzera(); });
}

}  // namespace app
