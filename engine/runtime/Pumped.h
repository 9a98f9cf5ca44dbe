#pragma once

namespace engine {

// A platform service that does its work in the frame loop's platform phase.
class Pumped {
public:
    virtual ~Pumped() = default;
    virtual void Pump() = 0;
};

}  // namespace engine
