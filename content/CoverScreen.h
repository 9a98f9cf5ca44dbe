#pragma once

#include "engine/engine.h"

namespace content {

// What the two cover screens share: the scene-set fields, the enter and reset
// actions, and the chain check -> cover picture -> fade, each link started on
// this same component. They differ only in whether they act when they start.
class CoverScreen : public engine::Component {
public:
    engine::Ref<engine::ui::Picture> ImmagineCopertina;
    engine::Ref<engine::ui::PanelGroup> Copertina;
    engine::Ref<engine::ui::Label> Cod;
    bool CD = false;

    // The scanner's hand-off: check the code it has just stored.
    void VisualizzaCopertina();
    // Enters the content screen.
    void Accedi();
    // Forgets the stored code and goes back to the scan screen.
    void Azzera();

protected:
    CoverScreen() = default;
    // Shows the stored code and its cover, or sends the reader to scan one.
    void StartRule();

private:
    engine::Task Carica_dati();
    engine::Task CaricaCopertina();
    engine::Task Visualizza_Copertina();
    engine::Task FadeIn();
    void startFadein();
};

}  // namespace content
