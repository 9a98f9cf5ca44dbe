/*
 * Answers screen and memory queries from plain fields that a test can change between calls, and
 * counts how often `vibrated` fires.
 */
#pragma once

#include "engine/services/Device.h"

namespace engine::testkit {

class FakeDevice : public Device {
public:
    int width = 1080, height = 1920, memoryMB = 4096;
    int vibrations = 0;

    FakeDevice() {
        vibrated.Add([this] { ++vibrations; });
    }

    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    int SystemMemoryMB() const override { return memoryMB; }
};

}  // namespace engine::testkit
