#pragma once

#include <utility>

#include "engine/runtime/Runtime.h"
#include "engine/services/Services.h"

namespace engine {

// A runtime on a platform: the services are current and pumped while it lives.
// They are the first base, so they outlast the scene and its destroy hooks.
class Engine : private CurrentServices, public Runtime {
public:
    explicit Engine(Services services) : CurrentServices(std::move(services)) {
        for (Pumped* pump : services_.Pumps()) AddPump(*pump);
    }
};

}  // namespace engine
