#pragma once

#include <functional>
#include <memory>

#include "app/Config.h"
#include "engine/backends/window/SystemDevice.h"
#include "engine/backends/window/Window.h"
#include "engine/services/Engine.h"

namespace app {

// The whole app: the real backends, the scenes and the window. Settings that
// are still pending are saved when it goes.
class App {
public:
    // Throws, with a sentence that says what to do, when it cannot run.
    explicit App(Config config);

    // Runs frames until `done` says so, which gives true, or until the user
    // ends the app: by closing the window, or with SIGINT or SIGTERM.
    bool RunUntil(const std::function<bool()>& done);
    void Run() {
        RunUntil([] { return false; });
    }

    engine::Window& GetWindow() { return window_; }

private:
    const Config config_;
    std::shared_ptr<engine::SystemDevice> device_;
    engine::Engine engine_;
    engine::Window window_;
};

}  // namespace app
