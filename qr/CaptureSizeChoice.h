#pragma once

#include <optional>
#include <span>

#include "engine/services/Camera.h"

namespace qr {

// How a scanner picks among the sizes that its camera offers.
enum class DeviceCamera {
    // Along the list, a size wins with fewer pixels and a shape no further from the screen's.
    Default_BestPerformances_LowResolution = 0,
    // The screen's own size; else the nearest shape, ties going to the nearest pixel count.
    BestMatchToScreenSizeRatio = 1,
    // The screen's own size; else the most pixels.
    BestQuality_WorstPerformances = 2,
};

// What the choice must know of the machine.
struct Machine {
    int screenWidth = 0, screenHeight = 0;
    int memoryMB = 0;
};

// The size to ask the camera for; nothing when none suits. But for the screen's
// own size, a size suits when its longer side is at least 640 pixels and at most
// the screen's longer side (and at most 720 where memory is low).
std::optional<engine::CaptureSize> ChooseCaptureSize(std::span<const engine::CaptureSize> sizes,
                                                     DeviceCamera mode, const Machine& machine);

}  // namespace qr
