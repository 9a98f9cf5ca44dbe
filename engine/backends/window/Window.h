#pragma once

#include <memory>
#include <string>

#include "engine/backends/window/SystemDevice.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace engine {

// The desktop window of a runtime. It draws every frame; its size is the
// device's screen size, its focus the app's focus, and minimising it pauses
// the app. A desktop cannot vibrate, so its edge glows for a moment instead.
class Window {
public:
    // Opens at the device's screen size. Throws when there is no display.
    // The runtime and the device must outlive it.
    Window(const std::string& title, Runtime& runtime, SystemDevice& device);
    ~Window();

    // Passes on what the user did since the last call. Call it between frames.
    void HandleInput();
    bool WasClosed() const { return closed_; }
    // Clicks the button that has that key, if it can be clicked.
    void Press(ui::Key key);

    // What the window shows right now.
    Texture Snapshot();

private:
    struct Platform;

    void HandleWindowEvent(int kind, int width, int height);
    Vec2 ScreenSize() const;
    ui::Layout LayOut() const;
    ui::Button* ButtonAt(int x, int y) const;
    void SetMinimised(bool minimised);
    void Paint();

    Runtime& runtime_;
    SystemDevice& device_;
    std::unique_ptr<Platform> platform_;
    ListenerId composing_, vibrated_;
    Ref<ui::Button> underPointer_, pressed_;
    double pulseEnd_ = 0;
    bool minimised_ = false;
    bool closed_ = false;
};

}  // namespace engine
