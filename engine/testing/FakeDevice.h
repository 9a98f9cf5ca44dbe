#pragma once

#include <exception>

#include "engine/runtime/Log.h"
#include "engine/services/Device.h"

namespace engine::testkit {

class FakeDevice : public Device {
public:
    int width = 1080, height = 1920, memoryMB = 4096;
    int vibrations = 0;

    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    int SystemMemoryMB() const override { return memoryMB; }
    void Vibrate() override {
        ++vibrations;
        if (!onVibrate) return;
        // Like the real device: a throwing listener is logged, not passed on.
        try {
            onVibrate();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        } catch (...) {
            Log::Error("A vibration listener failed");
        }
    }
};

}  // namespace engine::testkit
