#pragma once

#include "app/Config.h"
#include "content/Azioni.h"
#include "engine/runtime/Scene.h"

namespace app {

// The first scene: the stored book's cover, or straight on to scanning.
void BuildCoverScene(engine::Scene& scene, const Config& config);

// A cover screen on a new object of that name, with its widgets in `canvas`:
// a word for the wait, and over it the cover panel, not yet faded in. The
// caller adds the reset button, outside the panel, since the cover may never come.
Azioni& AddCoverScreen(engine::SceneObject& canvas, const std::string& name);

}  // namespace app
