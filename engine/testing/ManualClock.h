#pragma once

#include "engine/runtime/Runtime.h"

namespace engine::testkit {

// Drives a runtime by hand: each Step(dt) is one frame of length dt.
class ManualClock {
public:
    explicit ManualClock(Runtime& runtime) : runtime_(runtime) {}
    void Step(double dt) { runtime_.RunFrame(dt); }
    void Steps(int frames, double dt) {
        for (int i = 0; i < frames; ++i) Step(dt);
    }

private:
    Runtime& runtime_;
};

}  // namespace engine::testkit
