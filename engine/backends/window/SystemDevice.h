#pragma once

#include <string>

#include "engine/services/Device.h"

namespace engine {

// The machine the app runs on. The window tells it the screen size.
class SystemDevice : public Device {
public:
    explicit SystemDevice(int width = 1280, int height = 720,
                          const std::string& meminfo = "/proc/meminfo");

    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int SystemMemoryMB() const override { return memoryMB_; }

private:
    int width_, height_;
    int memoryMB_;
};

// MemTotal of a meminfo file in megabytes; 0 when it cannot be read.
int ReadMemTotalMB(const std::string& meminfo = "/proc/meminfo");

}  // namespace engine
