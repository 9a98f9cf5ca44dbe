#pragma once

#include "engine/services/Pumped.h"

namespace engine {

// The augmented-reality tracker.
class Tracker : public Pumped {};

}  // namespace engine
