#pragma once

#include <span>
#include <string>

#include "app/Config.h"
#include "engine/runtime/Scene.h"

namespace app {

struct SceneEntry {
    const char* name;
    void (*build)(engine::Scene&, const Config&);
    std::string Config::*server;  // the base address it cannot do without, if any
};

// Every scene of the app.
std::span<const SceneEntry> Scenes();

}  // namespace app
