#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Device {
public:
    virtual ~Device() = default;
    virtual int ScreenWidth() const = 0;   // pixels
    virtual int ScreenHeight() const = 0;  // pixels
    virtual int SystemMemoryMB() const = 0;
    // One short vibration. Writes no log line; OnVibrate listeners hear it.
    virtual void Vibrate() = 0;

    std::function<void()> onVibrate;

protected:
    // Tells onVibrate, if set. It is app code: a failure in it is logged and
    // goes no further.
    void NotifyVibrate() const;
};

}  // namespace engine
