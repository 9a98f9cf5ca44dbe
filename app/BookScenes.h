#pragma once

#include "app/Config.h"
#include "engine/runtime/Scene.h"

namespace app {

// The current book's pages, played on the camera's picture.
void BuildContentScene(engine::Scene& scene, const Config& config);

// The same for the built-in book on the second server.
void BuildIntroScene(engine::Scene& scene, const Config& config);

}  // namespace app
