#pragma once

#include "app/Config.h"
#include "engine/runtime/Scene.h"

namespace app {

// A QR code, laid out for a portrait or a landscape window.
void BuildGeneratorScene(engine::Scene& scene, const Config& config);

}  // namespace app
