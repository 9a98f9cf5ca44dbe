#pragma once

#include "app/Config.h"
#include "engine/runtime/Scene.h"

namespace app {

// Scans a book's QR code and hands it to a cover screen.
void BuildScanScene(engine::Scene& scene, const Config& config);

// Scans any code and shows its text.
void BuildScannerScene(engine::Scene& scene, const Config& config);

}  // namespace app
