/*
 * Picks one device and returns a pointer into the caller's vector, valid only while that vector
 * stays unchanged.
 */
#include "engine/services/Camera.h"

#include <algorithm>

namespace engine {

const CameraDevice* ChooseCamera(const std::vector<CameraDevice>& devices) {
    auto outward = std::ranges::find(devices, false, &CameraDevice::facesUser);
    if (outward != devices.end()) return &*outward;
    return devices.empty() ? nullptr : &devices.front();
}

}  // namespace engine
