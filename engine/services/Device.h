#pragma once

#include "engine/runtime/Event.h"

namespace engine {

// The machine the app runs on.
class Device {
public:
    virtual ~Device() = default;
    virtual int ScreenWidth() const = 0;   // pixels
    virtual int ScreenHeight() const = 0;  // pixels
    virtual int SystemMemoryMB() const = 0;

    // One short vibration. Writes no log line; whatever can show it listens.
    void Vibrate() { vibrated.Raise(); }
    Event<> vibrated;
};

}  // namespace engine
