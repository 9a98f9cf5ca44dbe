#pragma once

#include <string>

#include "content/ContentLoader.h"
#include "engine/services/Tracker.h"

// The content loader of the content screen, on its object "Azioni": checks
// the current content code with the first content server and turns every
// target entry of the answer into a page with its video surface.
class LoadTracker : public content::ContentLoader {
public:
    LoadTracker();

    // Forgets the stored code (without saving) and goes back to the scan screen.
    void Azzera();

protected:
    void OnStart() override;

private:
    engine::Task CaricaDati(std::string valor);
    void OnArEngineInitialized(const engine::TrackerInitResult& error);
};
